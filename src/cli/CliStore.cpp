#include "cli/CliStore.h"

#include "core/io/IoErrorMessage.h"
#include "core/store/LockedFile.h"
#include "core/store/StampOrder.h"
#include "core/text/Cp932.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>
#include <ostream>
#include <system_error>
#include <vector>

namespace snipcase::cli {

bool CheckDataDirectory(CliContext& ctx) {
    std::error_code ec;
    if (std::filesystem::is_directory(ctx.dataDir, ec))
        return true;
    Fail(ctx, IoErrorMessage(ctx.dataDir), ExitIoError);
    return false;
}

CategoryLookup LookUpCategory(const CliContext& ctx, std::string_view nameUtf8) {
    const std::string name = Utf8ToCp932(nameUtf8);
    CategoryLookup lookup;
    for (Category& category : RescanCategories(ctx.dataDir)) {
        if (category.Name == name)
            lookup.Sharing.push_back(std::move(category));
    }
    if (lookup.Sharing.size() == 1)
        lookup.Found = std::move(lookup.Sharing.front());
    if (lookup.Sharing.size() < 2)
        lookup.Sharing.clear();
    return lookup;
}

int RefuseSharedName(CliContext& ctx, std::string_view nameUtf8, const CategoryList& sharing) {
    std::string files;
    for (const Category& category : sharing)
        files += (files.empty() ? "" : ", ") + PathForMessage(category.File);
    return Fail(ctx,
                "分類名: " + std::string(nameUtf8) +
                    " は複数のファイルで使われているため処理を中止しました (" + files + ")",
                ExitRefused);
}

std::string NoSuchCategoryMessage(std::string_view nameUtf8) {
    return "分類名: " + std::string(nameUtf8) + " の分類は存在しません";
}

int RefuseMissingCategory(CliContext& ctx, std::string_view nameUtf8) {
    return Fail(ctx, NoSuchCategoryMessage(nameUtf8), ExitRefused);
}

std::optional<Category> RequireCategory(CliContext& ctx, std::string_view nameUtf8, int& failure) {
    // The file each name led to earlier in this run (the check before a memo is read, an earlier
    // try of --wait). When it is missing now, a sync tool may be replacing it: it deletes the
    // file a moment before it renames the new version into place. That moment is waited for
    // (a few seconds at most) before the category counts as gone.
    static std::map<std::string, std::filesystem::path, std::less<>> foundBefore;
    CategoryLookup lookup = LookUpCategory(ctx, nameUtf8);
    if (!lookup.Found && lookup.Sharing.empty()) {
        const auto before = foundBefore.find(nameUtf8);
        if (before != foundBefore.end() && WaitForPath(before->second))
            lookup = LookUpCategory(ctx, nameUtf8);
    }
    if (lookup.Found)
        foundBefore.insert_or_assign(std::string(nameUtf8), lookup.Found->File);
    if (!lookup.Sharing.empty()) {
        failure = RefuseSharedName(ctx, nameUtf8, lookup.Sharing);
    } else if (!lookup.Found) {
        failure = RefuseMissingCategory(ctx, nameUtf8);
    }
    return std::move(lookup.Found);
}

int Fail(CliContext& ctx, const std::string& message, int code) {
    PrintMessage(ctx.err, message);
    return code;
}

std::string ToUtf8(std::string_view cp932) {
    return Cp932ToUtf8(cp932);
}

std::optional<Category> RequireCategoryInDataDirectory(CliContext& ctx, std::string_view nameUtf8,
                                                       int& failure) {
    failure = ExitIoError;
    if (!CheckDataDirectory(ctx))
        return std::nullopt;
    return RequireCategory(ctx, nameUtf8, failure);
}

std::optional<LoadedCategory> ScanCategory(CliContext& ctx, const std::string& nameUtf8,
                                           int& failure) {
    auto category = RequireCategoryInDataDirectory(ctx, nameUtf8, failure);
    if (!category)
        return std::nullopt;
    // The commands that scan only read: no record is checked against its digest.
    ScanResult scan = ScanCategoryFile(category->File, {}, {}, RecordDigests::Skipped);
    if (!scan.Opened || scan.ReadError) {
        failure = Fail(ctx, scan.Message, ExitIoError);
        return std::nullopt;
    }
    return LoadedCategory{std::move(*category), std::move(scan)};
}

std::string PathForMessage(const std::filesystem::path& path) {
    const std::string bytes = path.string();
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        const std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        // A backslash is escaped too, so that every backslash in the result opens an escape.
        if (c != '\\' && IsValidUtf8(std::string_view(bytes).substr(i, len))) {
            out.append(bytes, i, len);
            i += len;
            continue;
        }
        out += "\\x";
        out += Hex[c >> 4];
        out += Hex[c & 0x0F];
        ++i;
    }
    return out;
}

bool FieldsAreOneLine(CliContext& ctx, const ParsedArgs& parsed) {
    for (const char* name : {"subject", "window", "url"}) {
        const std::string* value = parsed.Option(name);
        if (value != nullptr && value->find_first_of("\r\n") != std::string::npos) {
            Fail(ctx, std::string("--") + name + " must be one line", ExitRefused);
            return false;
        }
    }
    return true;
}

std::optional<std::int32_t> ParseRecordNumber(const std::string& text) {
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 1)
        return std::nullopt;
    return value;
}

int NoSuchRecord(CliContext& ctx, std::string_view categoryUtf8, std::int32_t no) {
    return Fail(ctx, "no record " + std::to_string(no) + " in " + std::string(categoryUtf8),
                ExitRefused);
}

ListPrinter::ListPrinter(std::ostream& out, std::size_t lines)
    : out_(out), tables_(lines >= 1000), capacity_(tables_ ? LargeMemoryUnit : ShortListBytes),
      buffer_(MakeLargeArray<char>(capacity_, tables_)) {}

char* ListPrinter::Field(char* out, std::string_view cp932) const {
    if (tables_) {
        out = WriteCp932AsUtf8(cp932, out);
    } else {
        const std::string utf8 = Cp932ToUtf8(cp932);
        out = std::copy(utf8.begin(), utf8.end(), out);
    }
    *out++ = '\t';
    return out;
}

char* ListPrinter::Number(char* out, std::int64_t value) {
    return std::to_chars(out, out + MaxNumberChars, value).ptr;
}

std::size_t ListPrinter::MostBytes(const ReportRecordView& r) {
    // Four numbers, five fields as UTF-8 and their separators.
    std::size_t texts = 0;
    for (const std::string_view field : {r.Date, r.Time, r.Subject, r.Window, r.URL})
        texts += field.size();
    return 4 * (MaxNumberChars + 1) + Cp932AsUtf8Room(texts) + 5;
}

char* ListPrinter::Format(char* out, const ReportRecordView& r) const {
    out = Number(out, r.No);
    *out++ = '\t';
    char* const fields = out;
    for (const std::string_view field : {r.Date, r.Time, r.Subject, r.Window, r.URL})
        out = Field(out, field);
    // An LF in a field (an ordinary byte inside a header line) would break the line: it is
    // shown as a blank. One search covers the five fields.
    for (char* lf = fields;
         (lf = static_cast<char*>(std::memchr(lf, '\n', static_cast<std::size_t>(out - lf)))) !=
         nullptr;)
        *lf++ = ' ';
    out = Number(out, r.HeaderPos);
    *out++ = '\t';
    out = Number(out, r.BodyPos);
    *out++ = '\t';
    out = Number(out, r.EndPos);
    *out++ = '\n';
    return out;
}

void ListPrinter::Line(const ReportRecordView& r) {
    const std::size_t most = MostBytes(r);
    if (capacity_ - used_ < most) {
        Flush();
        if (capacity_ < most) {
            buffer_ = MakeLargeArray<char>(most, most >= LargeMemoryFrom);
            capacity_ = most;
        }
    }
    used_ = static_cast<std::size_t>(Format(buffer_.get() + used_, r) - buffer_.get());
    if (used_ >= ListFlushBytes)
        Flush();
}

void ListPrinter::Append(const char* bytes, std::size_t length) {
    if (capacity_ - used_ < length) {
        Flush();
        if (capacity_ < length) {
            out_.write(bytes, static_cast<std::streamsize>(length));
            return;
        }
    }
    std::memcpy(buffer_.get() + used_, bytes, length);
    used_ += length;
    if (used_ >= ListFlushBytes)
        Flush();
}

namespace {

// Formatted lines gathered in one piece, which grows (moving them) as needed.
struct LineBuffer {
    LargeArray<char> Bytes;
    std::size_t Capacity = 0;
    std::size_t Used = 0;

    void Reserve(std::size_t capacity) {
        if (capacity <= Capacity)
            return;
        LargeArray<char> larger = MakeLargeArray<char>(capacity, capacity >= LargeMemoryFrom);
        if (Used != 0)
            std::memcpy(larger.get(), Bytes.get(), Used);
        Bytes = std::move(larger);
        Capacity = capacity;
    }
    char* Room(std::size_t most) {
        if (Capacity - Used < most)
            Reserve(std::max(Capacity * 2, Used + most));
        return Bytes.get() + Used;
    }
};

} // namespace

void ListPrinter::Lines(const TReportList& records, const TLevelList& level) {
    // A level is in date order, the records in file order: reading each record where the
    // level has it is a cache miss or more apiece, which no prefetching hides. So the level
    // is taken a window at a time: the window's records are read in file order, their lines
    // formatted into a buffer of the window's own, and the lines written out in the level's
    // order. The denser a window's records lie in the list, the less each costs: a window is
    // a quarter of a long level, whose lines then take about a quarter of what its index does.
    const std::size_t window = std::max(std::size_t{1} << 16, level.size() / 4);
    constexpr unsigned positionBits = 32;
    constexpr std::size_t positionMask = (std::size_t{1} << positionBits) - 1;
    if (level.size() < 2 || records.size() >= (std::size_t{1} << (64 - positionBits))) {
        for (const std::size_t index : level)
            Line(records[index]);
        return;
    }
    TLevelList order; // the record's index above its position in the window
    // Where each position's line lies in the buffer: its start and its end.
    std::vector<std::size_t> starts;
    std::vector<std::size_t> ends;
    LineBuffer buffer;
    buffer.Reserve(std::min(window, level.size()) * TypicalLineRoom);
    for (std::size_t first = 0; first < level.size(); first += window) {
        const std::size_t count = std::min(window, level.size() - first);
        order.resize(count);
        for (std::size_t k = 0; k < count; ++k)
            order[k] = level[first + k] << positionBits | k;
        SortByHighBits(order, positionBits);
        starts.resize(count);
        ends.resize(count);
        buffer.Used = 0;
        for (const std::size_t key : order) {
            const ReportRecordView r = records[key >> positionBits];
            const std::size_t position = key & positionMask;
            char* const out = buffer.Room(MostBytes(r));
            starts[position] = buffer.Used;
            buffer.Used += static_cast<std::size_t>(Format(out, r) - out);
            ends[position] = buffer.Used;
        }
        for (std::size_t k = 0; k < count; ++k)
            Append(buffer.Bytes.get() + starts[k], ends[k] - starts[k]);
    }
}

void ListPrinter::Flush() {
    out_.write(buffer_.get(), static_cast<std::streamsize>(used_));
    used_ = 0;
}

} // namespace snipcase::cli
