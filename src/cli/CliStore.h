#pragma once

// What the store commands share: the data directory check, finding a category by its UTF-8
// name, and writing CP932 text out as UTF-8.

#include "cli/Cli.h"
#include "core/store/Catalogue.h"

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

} // namespace snipcase::cli
