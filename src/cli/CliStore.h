#pragma once

// What the store commands share: the data directory check, finding a category by its UTF-8
// name, and writing CP932 text out as UTF-8.

#include "cli/Cli.h"
#include "core/store/Catalogue.h"
#include "core/store/CategoryScanner.h"
#include "core/store/LargeMemory.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace snipcase::cli {

// Prints "DIRのI/Oエラー" and returns false when the data directory is not a directory.
bool CheckDataDirectory(CliContext& ctx);

// How a category name given on the command line meets the catalogue.
struct CategoryLookup {
    std::optional<Category> Found; // the one listed category of that name
    CategoryList Sharing;          // the files that share the name, when more than one does
};

// Looks nameUtf8 (converted to CP932) up among the listed categories.
CategoryLookup LookUpCategory(const CliContext& ctx, std::string_view nameUtf8);

// Prints the refusal of a name that several files share, naming every one of them, and
// returns ExitRefused: acting on one of them would be a guess.
int RefuseSharedName(CliContext& ctx, std::string_view nameUtf8, const CategoryList& sharing);

// "分類名: NAME の分類は存在しません": no category of that name is listed. Returns ExitRefused.
std::string NoSuchCategoryMessage(std::string_view nameUtf8);
int RefuseMissingCategory(CliContext& ctx, std::string_view nameUtf8);

// Looks the category up for a command that works on it: when it is not listed, or several
// files share the name, prints the refusal (failure = ExitRefused) and returns nothing.
std::optional<Category> RequireCategory(CliContext& ctx, std::string_view nameUtf8, int& failure);

// CheckDataDirectory (failure = ExitIoError), then RequireCategory: what every command that
// works on a named category does first.
std::optional<Category> RequireCategoryInDataDirectory(CliContext& ctx, std::string_view nameUtf8,
                                                       int& failure);

// Prints a core message (UTF-8 already, one line or two with the system's reason) on standard
// error in the form of every message (PrintMessage) and returns code.
int Fail(CliContext& ctx, const std::string& message, int code);

std::string ToUtf8(std::string_view cp932);

struct LoadedCategory {
    Category category;
    ScanResult scan;
};

// Checks the data directory, finds the category and scans its file for reading (without the
// records' digests); prints the failure and returns nothing, with its exit status in failure,
// when any of that fails.
std::optional<LoadedCategory> ScanCategory(CliContext& ctx, const std::string& nameUtf8,
                                           int& failure);

// A path for a message: UTF-8, with every byte that is not part of a valid UTF-8 sequence, and
// every backslash, written as \xHH, so that two files whose names differ only in such bytes
// are told apart.
std::string PathForMessage(const std::filesystem::path& path);

// The --subject, --window and --url values of add and edit must be one line each: a CR would
// end the header line early and break the record apart, an LF the one-line listing. Prints
// "--NAME must be one line" for the first that is not.
bool FieldsAreOneLine(CliContext& ctx, const ParsedArgs& parsed);

// A record number as list and show print it: a decimal number from 1.
std::optional<std::int32_t> ParseRecordNumber(const std::string& text);

// Prints "no record NO in CATEGORY" and returns ExitRefused.
int NoSuchRecord(CliContext& ctx, std::string_view categoryUtf8, std::int32_t no);

// Listing lines, one per record: No, Date, Time, Subject, Window, URL, HeaderPos, BodyPos,
// EndPos, TAB-separated UTF-8. An LF (an ordinary byte inside a header line) is shown as a
// blank so that every record stays on one output line. The lines are gathered and written
// out in large pieces: a listing of a large category is tens of MB.
class ListPrinter final {
public:
    // lines: about how many lines will be printed. The fields of a long listing go through the
    // conversion tables, which take a few milliseconds to build; a short one through iconv.
    ListPrinter(std::ostream& out, std::size_t lines);
    ListPrinter(const ListPrinter&) = delete;
    ListPrinter& operator=(const ListPrinter&) = delete;
    ~ListPrinter() { Flush(); }

    void Line(const ReportRecordView& record);
    // The lines of the records at level's indexes, in the level's order.
    void Lines(const TReportList& records, const TLevelList& level);
    void Flush();

private:
    // Bytes gathered before they are written out, and the room of a short listing's buffer
    // (a long one's is a mapped 2 MiB, LargeMemory.h).
    static constexpr std::size_t ListFlushBytes = std::size_t{1} << 20;
    static constexpr std::size_t ShortListBytes = std::size_t{64} << 10;
    static constexpr std::size_t MaxNumberChars = 20;   // of a 64-bit number with its sign
    static constexpr std::size_t TypicalLineRoom = 256; // what MostBytes gives a usual line

    // The most bytes record's line can take, and the line written at out (with that much
    // room), returning its end.
    static std::size_t MostBytes(const ReportRecordView& record);
    char* Format(char* out, const ReportRecordView& record) const;
    // Each writes at out, in the room Format has, and returns the end of what it wrote.
    char* Field(char* out, std::string_view cp932) const;
    static char* Number(char* out, std::int64_t value);
    // Adds bytes already formatted to what is gathered.
    void Append(const char* bytes, std::size_t length);

    std::ostream& out_;
    bool tables_;
    std::size_t capacity_;
    LargeArray<char> buffer_;
    std::size_t used_ = 0;
};

} // namespace snipcase::cli
