#pragma once

// Making the folders the program keeps its files in, the first time it runs.

#include <string>

namespace snipcase {

enum class TFolderMade { Existed, Created, Failed };

// Makes logDir (and the folders above it) when it is missing, each new folder private to the
// user (0700). Only when this call made logDir itself and withFirstCategory is set does it
// add the one empty category "メモ", so a user who deleted every category is not given one
// back. A folder that exists already is left as it is.
TFolderMade MakeDataFolder(const std::string& logDir, bool withFirstCategory);

// Makes folder and the folders above it when missing (0700); true when it exists afterwards.
[[nodiscard]] bool MakeFolders(const std::string& folder);

} // namespace snipcase
