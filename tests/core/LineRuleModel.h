#pragma once

// Literal models of the category file rules, used as the reference by the store tests and
// fuzzers: one pread(2) of 4000 bytes per line, exactly as the rules are worded, with no
// buffering or cleverness. The production code must give the same results.

#include "core/store/CategoryScanner.h"
#include "core/store/RecordDigest.h"

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace snipcase::model {

struct Line {
    std::int64_t Start = 0;
    std::int64_t Length = 0;
    std::string Text; // bytes before the CR, or the whole piece
    bool IsPiece = false;
    bool operator==(const Line&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Line& line) {
    return out << "{" << line.Start << "+" << line.Length << (line.IsPiece ? " piece" : " line")
               << " text " << line.Text.size() << " bytes}";
}

inline std::vector<Line> ReadLines(int fd) {
    std::vector<Line> lines;
    std::int64_t s = 0;
    char buffer[4000];
    for (;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, s);
        if (n <= 0)
            return lines;
        const ssize_t searched = std::min<ssize_t>(n, 3999);
        ssize_t i = 0;
        while (i < searched && buffer[i] != '\r')
            ++i;
        Line line;
        line.Start = s;
        if (i < searched) {
            line.Text.assign(buffer, static_cast<std::size_t>(i));
            line.Length = (i + 1 < n && buffer[i + 1] == '\n') ? i + 2 : i + 1;
        } else {
            line.Text.assign(buffer, static_cast<std::size_t>(n));
            line.Length = n;
            line.IsPiece = true;
        }
        lines.push_back(line);
        s += line.Length;
    }
}

inline std::string Field(const std::string& line, int n) {
    std::vector<std::string> fields(1);
    for (char c : line) {
        if (c == '\t')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return n >= 1 && static_cast<std::size_t>(n) <= fields.size() && !line.empty()
               ? fields[static_cast<std::size_t>(n) - 1]
               : std::string();
}

// The scan, step by step, over the literal lines; records in file order, numbers unset.
inline std::vector<TReportRecord> Scan(const std::vector<Line>& lines, std::int64_t fileLength) {
    std::vector<TReportRecord> list;
    for (const Line& line : lines) {
        if (line.IsPiece)
            continue;
        const std::string text = line.Text.substr(0, line.Text.find('\0'));
        const std::string head = text.substr(0, 8);
        if (head != "!HEaDER " && head != "~HEaDER ")
            continue;
        const std::string date = Field(text, 1).substr(8, 8);
        const std::string time = Field(text, 2);
        if (time.size() > 8)
            continue;
        if (!list.empty() && list.back().EndPos == -1)
            list.back().EndPos = line.Start;
        if (head == "~HEaDER ")
            continue;
        TReportRecord r;
        r.HeaderPos = line.Start;
        r.BodyPos = line.Start + line.Length;
        r.Date = date;
        r.Time = time;
        r.Subject = Field(text, 3);
        r.Window = Field(text, 4);
        r.URL = Field(text, 5);
        list.push_back(r);
    }
    if (!list.empty() && list.back().EndPos == -1)
        list.back().EndPos = fileLength;
    return list;
}

// The digest each record of Scan should carry: taken over the record's bytes after the marker
// in one piece, straight from the file's bytes, whatever lines the scan saw.
inline void SetDigests(std::vector<TReportRecord>& records, std::string_view fileBytes) {
    for (TReportRecord& r : records) {
        const auto from = static_cast<std::size_t>(r.HeaderPos) + 1;
        r.Digest = DigestOf(fileBytes.substr(from, static_cast<std::size_t>(r.EndPos) - from));
    }
}

// The compaction output: every line and piece except those of deleted records.
inline std::string Compact(const std::vector<Line>& lines, int fd) {
    std::string out;
    bool skipping = false;
    for (const Line& line : lines) {
        if (!line.IsPiece && line.Text.compare(0, 8, "!HEaDER ") == 0 && line.Text.size() >= 8)
            skipping = false;
        else if (!line.IsPiece && line.Text.compare(0, 8, "~HEaDER ") == 0 && line.Text.size() >= 8)
            skipping = true;
        if (skipping)
            continue;
        std::string bytes(static_cast<std::size_t>(line.Length), '\0');
        (void)::pread(fd, bytes.data(), bytes.size(), line.Start);
        out += bytes;
    }
    return out;
}

} // namespace snipcase::model
