#pragma once

// The record index of one category file: one TReportRecord per live record with its header
// fields and its three offsets, built by reading the file once from start to end.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace snipcase {

struct TReportRecord {
    std::int32_t No = 0;        // display number: 1 for the oldest .. count for the newest
    std::int64_t HeaderPos = 0; // offset of the marker
    std::int64_t BodyPos = 0;   // first byte after the header line's line end
    std::int64_t EndPos = -1;   // next accepted header line (live or deleted), or file length
    bool Marked = false;
    std::string Subject; // header field 3
    std::string Window;  // header field 4
    std::string URL;     // header field 5
    std::string Date;    // up to 8 bytes after the marker in field 1
    std::string Time;    // field 2, at most 8 bytes
};

using TReportList = std::vector<TReportRecord>;
using TLevelList = std::vector<std::size_t>; // indexes into a TReportList

// Field n (from 1) of line, fields separated by TAB; empty when line has fewer fields.
std::string GetTabField(std::string_view line, int n);

// Byte-wise comparison of Date, then Time, multiplied by sortDirection (-1 newest first).
int CompareDateTime(const TReportRecord& a, const TReportRecord& b, int sortDirection);

// Sorts level by CompareDateTime (stable: equal stamps keep their order in level).
void SortByDateTime(const TReportList& list, TLevelList& level, int sortDirection);

struct ScanResult {
    bool Opened = false;    // false: the file could not be opened (Message says so)
    bool ReadError = false; // true: a read failed after the open; Records is then empty
    std::string Message;    // path + "のI/Oエラー" on either failure, else empty
    TReportList Records;    // live records in file order, numbered
    TLevelList Level0;      // every index once, sorted newest first
    bool ListEmpty() const noexcept { return Records.empty(); }
};

// Scans a category file (opened in Read mode): header lines are lines of the line rule whose
// text (cut at a NUL) starts with a marker and whose field 2 has at most 8 bytes. Deleted
// headers end the record before them and are not listed. Level0 is sorted newest first and
// No is assigned: the entry at sorted position i gets count - i.
ScanResult ScanCategoryFile(const std::filesystem::path& path);

struct RangeResult {
    bool Ok = false;
    std::string Message; // path + "のI/Oエラー" on failure
    std::string Bytes;   // the bytes from..to (fewer if the file is now shorter)
};

// Reads the bytes [from, to) of a category file with one read (Read mode), for the memo view
// (BodyPos..EndPos) and for search (HeaderPos..EndPos).
RangeResult ReadRecordRange(const std::filesystem::path& path, std::int64_t from, std::int64_t to);

} // namespace snipcase
