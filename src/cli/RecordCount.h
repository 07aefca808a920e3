#pragma once

// Counting the live records of a category file without building the record index: the same
// lines and the same header acceptance as the scanner, but nothing is kept per record, so
// memory stays flat however large the file is.

#include <cstdint>
#include <filesystem>
#include <string>

namespace snipcase::cli {

struct CountResult {
    bool Ok = false;
    std::string Message; // path + "のI/Oエラー" when the file cannot be opened or read
    std::int64_t Count = 0;
};

CountResult CountLiveRecords(const std::filesystem::path& path);

} // namespace snipcase::cli
