#pragma once

// The rules a merge of a conflict copy must meet, judged over the literal line model: every
// record (live or deleted) of a file with its identity, the bytes after its marker.

#include "LineRuleModel.h"

#include <algorithm>
#include <fcntl.h>
#include <map>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace snipcase::model {

struct AnyRecord {
    std::int64_t Pos = 0;
    bool Live = false;
    std::string Identity; // the bytes after the marker, up to the next header or the end
};

// Every record of bytes under the scan's header rule, in file order.
inline std::vector<AnyRecord> AllRecords(const std::vector<Line>& lines, std::string_view bytes) {
    std::vector<AnyRecord> records;
    std::vector<std::int64_t> starts;
    for (const Line& line : lines) {
        if (line.IsPiece)
            continue;
        const std::string text = line.Text.substr(0, line.Text.find('\0'));
        const std::string head = text.substr(0, 8);
        if ((head != "!HEaDER " && head != "~HEaDER ") || Field(text, 2).size() > 8)
            continue;
        records.push_back({line.Start, head[0] == '!', {}});
        starts.push_back(line.Start);
    }
    starts.push_back(static_cast<std::int64_t>(bytes.size()));
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto from = static_cast<std::size_t>(starts[i]) + 1;
        records[i].Identity =
            std::string(bytes.substr(from, static_cast<std::size_t>(starts[i + 1]) - from));
    }
    return records;
}

struct IdentityCounts {
    int All = 0;
    int Deleted = 0;
};

inline std::map<std::string, IdentityCounts>
CountIdentities(const std::vector<AnyRecord>& records) {
    std::map<std::string, IdentityCounts> counts;
    for (const AnyRecord& r : records) {
        ++counts[r.Identity].All;
        counts[r.Identity].Deleted += r.Live ? 0 : 1;
    }
    return counts;
}

// The lines of bytes under the line model, through a scratch file (the model reads a descriptor).
inline std::vector<Line> LinesOfBytes(const std::string& scratch, std::string_view bytes) {
    const int fd = ::open(scratch.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return {};
    std::vector<Line> lines;
    if (::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()))
        lines = ReadLines(fd);
    ::close(fd);
    ::unlink(scratch.c_str());
    return lines;
}

inline std::vector<AnyRecord> RecordsOfBytes(const std::string& scratch, std::string_view bytes) {
    return AllRecords(LinesOfBytes(scratch, bytes), bytes);
}

// What an append writes before its record so that the record starts a line: nothing when the
// last line ended, else what ends the open line (a piece shorter than the whole window).
inline std::string LineEndBefore(const std::string& scratch, std::string_view bytes) {
    const std::vector<Line> lines = LinesOfBytes(scratch, bytes);
    if (lines.empty() || !lines.back().IsPiece || lines.back().Length == 4000)
        return {};
    return lines.back().Length == 3999 ? "\r" : "\r\n";
}

// What is wrong with out as the merge of copy into file (empty when nothing is):
//  - file's bytes are a prefix of out but for marker bytes turned from '!' to '~' (after a torn
//    tail, file's open line ended first as every append ends it);
//  - every identity of either input is in out at least as often as in the input that has more
//    of it, and deleted at least as often as in the input where it is deleted more often;
//  - no identity of out is in neither input.
inline std::string JudgeMerge(const std::string& scratch, std::string file, std::string_view copy,
                              std::string_view out) {
    if (out.size() > file.size())
        file += LineEndBefore(scratch, file);
    if (out.size() < file.size())
        return "the output is shorter than the file";
    const std::vector<AnyRecord> fileRecords = RecordsOfBytes(scratch, file);
    for (std::size_t i = 0; i < file.size(); ++i) {
        if (out[i] == file[i])
            continue;
        const bool marker =
            file[i] == '!' && out[i] == '~' &&
            std::any_of(fileRecords.begin(), fileRecords.end(),
                        [&](const AnyRecord& r) { return r.Pos == static_cast<std::int64_t>(i); });
        if (!marker)
            return "byte " + std::to_string(i) + " of the file changed";
    }
    const auto f = CountIdentities(fileRecords);
    const auto c = CountIdentities(RecordsOfBytes(scratch, copy));
    const auto o = CountIdentities(RecordsOfBytes(scratch, out));
    const auto count = [](const std::map<std::string, IdentityCounts>& m, const std::string& id) {
        const auto it = m.find(id);
        return it == m.end() ? IdentityCounts{} : it->second;
    };
    for (const auto* input : {&f, &c}) {
        for (const auto& [id, n] : *input) {
            const IdentityCounts got = count(o, id);
            if (got.All < std::max(count(f, id).All, count(c, id).All))
                return "an identity is missing or too rare: " + id.substr(0, 40);
            if (got.Deleted < std::max(count(f, id).Deleted, count(c, id).Deleted))
                return "a deletion is missing: " + id.substr(0, 40);
        }
    }
    for (const auto& [id, n] : o) {
        if (!f.contains(id) && !c.contains(id))
            return "an identity from nowhere: " + id.substr(0, 40);
    }
    return {};
}

} // namespace snipcase::model
