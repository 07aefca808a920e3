#pragma once

// What the store commands share: the data directory check, finding a category by its UTF-8
// name, and writing CP932 text out as UTF-8.

#include "cli/Cli.h"
#include "core/store/Catalogue.h"
#include "core/store/CategoryScanner.h"

#include <optional>
#include <string>
#include <string_view>

namespace snipcase::cli {

// Prints "DIRのI/Oエラー" and returns false when the data directory is not a directory.
bool CheckDataDirectory(CliContext& ctx);

// The path a category of that name has in the data directory when the listing does not
// know it: DIR/<name>.Log, the name that creating and registering use.
std::filesystem::path DefaultCategoryFile(const CliContext& ctx, std::string_view nameUtf8);

// The listed category whose name is exactly nameUtf8 (converted to CP932), or nothing.
std::optional<Category> FindListedCategory(const CliContext& ctx, std::string_view nameUtf8);

// Looks the category up for a command that opens its file: when it is not listed, prints the
// I/O error of the file it would have and returns nothing.
std::optional<Category> RequireCategory(CliContext& ctx, std::string_view nameUtf8);

// Prints a core message (UTF-8 already) as one line on standard error and returns code.
int Fail(CliContext& ctx, const std::string& message, int code);

std::string ToUtf8(std::string_view cp932);

struct LoadedCategory {
    Category category;
    ScanResult scan;
};

// Checks the data directory, finds the category and scans its file; prints the I/O error
// and returns nothing when any of that fails.
std::optional<LoadedCategory> ScanCategory(CliContext& ctx, const std::string& nameUtf8);

// One record as a listing line: No, Date, Time, Subject, Window, URL, HeaderPos, BodyPos,
// EndPos, TAB-separated UTF-8. An LF (an ordinary byte inside a header line) is shown as a
// blank so that every record stays on one output line.
void PrintListLine(std::ostream& out, const ReportRecordView& record);

} // namespace snipcase::cli
