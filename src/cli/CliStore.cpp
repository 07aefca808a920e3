#include "cli/CliStore.h"

#include "core/store/LockedFile.h"
#include "core/text/Cp932.h"

#include <algorithm>
#include <ostream>
#include <system_error>

namespace snipcase::cli {

bool CheckDataDirectory(CliContext& ctx) {
    std::error_code ec;
    if (std::filesystem::is_directory(ctx.dataDir, ec))
        return true;
    Fail(ctx, IoErrorMessage(ctx.dataDir), ExitIoError);
    return false;
}

std::filesystem::path DefaultCategoryFile(const CliContext& ctx, std::string_view nameUtf8) {
    return ctx.dataDir / (std::string(nameUtf8) + ".Log");
}

std::optional<Category> FindListedCategory(const CliContext& ctx, std::string_view nameUtf8) {
    const CategoryList list = RescanCategories(ctx.dataDir);
    const int index = FindCategory(list, Utf8ToCp932(nameUtf8));
    if (index < 0)
        return std::nullopt;
    return list[static_cast<std::size_t>(index)];
}

std::optional<Category> RequireCategory(CliContext& ctx, std::string_view nameUtf8) {
    auto category = FindListedCategory(ctx, nameUtf8);
    if (!category)
        Fail(ctx, IoErrorMessage(DefaultCategoryFile(ctx, nameUtf8)), ExitIoError);
    return category;
}

int Fail(CliContext& ctx, const std::string& message, int code) {
    ctx.err << message << "\n";
    return code;
}

std::string ToUtf8(std::string_view cp932) {
    return Cp932ToUtf8(cp932);
}

std::optional<LoadedCategory> ScanCategory(CliContext& ctx, const std::string& nameUtf8) {
    if (!CheckDataDirectory(ctx))
        return std::nullopt;
    auto category = RequireCategory(ctx, nameUtf8);
    if (!category)
        return std::nullopt;
    ScanResult scan = ScanCategoryFile(category->File);
    if (!scan.Opened || scan.ReadError) {
        Fail(ctx, scan.Message, ExitIoError);
        return std::nullopt;
    }
    return LoadedCategory{std::move(*category), std::move(scan)};
}

namespace {
std::string ListField(std::string_view cp932) {
    std::string text = Cp932ToUtf8(cp932);
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}
} // namespace

void PrintListLine(std::ostream& out, const ReportRecordView& r) {
    out << r.No << '\t' << ListField(r.Date) << '\t' << ListField(r.Time) << '\t'
        << ListField(r.Subject) << '\t' << ListField(r.Window) << '\t' << ListField(r.URL) << '\t'
        << r.HeaderPos << '\t' << r.BodyPos << '\t' << r.EndPos << '\n';
}

} // namespace snipcase::cli
