#include "cli/CliStore.h"

#include "core/store/LockedFile.h"
#include "core/text/Cp932.h"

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

} // namespace snipcase::cli
