#pragma once

// The message every part of the program shows when a file or folder cannot be opened, read or
// written: the store, the settings file and the search report failures the same way.

#include <filesystem>
#include <string>

namespace snipcase {

// The path (UTF-8, as it is on disk) followed by "のI/Oエラー".
std::string IoErrorMessage(const std::filesystem::path& path);

} // namespace snipcase
