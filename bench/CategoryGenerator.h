#pragma once

// Realistic category file contents for benchmarks: Japanese and ASCII memos in CP932 with
// browser titles and addresses, bodies of 1 to 20 lines (or fewer, when asked), one record in
// ten deleted.

#include "core/store/RecordFormat.h"
#include "core/text/Cp932.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace snipcase::bench {

class CategoryGenerator final {
public:
    explicit CategoryGenerator(std::uint32_t seed, unsigned maxBodyLines = 20)
        : random_(seed), maxBodyLines_(maxBodyLines) {
        for (const char* text :
             {"会議の議事録", "買い物リスト", "表計算の使い方", "ソースコード断片", "旅行の予定",
              "Linux のメモ", "読書メモ", "設計の検討"})
            subjects_.push_back(Utf8ToCp932(text));
        for (const char* text : {"これは日本語のメモです。クリップボードから取り込まれました。",
                                 "表示されている内容を確認してください。予定表は来週更新します。",
                                 "The quick brown fox jumps over the lazy dog.",
                                 "for (int i = 0; i < n; ++i) { total += values[i]; }",
                                 "ｶﾀｶﾅ と 全角ＡＢＣ と 半角abc が混ざった行", ""})
            lines_.push_back(Utf8ToCp932(text));
        for (const char* text : {"ニュース - Mozilla Firefox", "端末", "Document1 - Word", ""})
            windows_.push_back(Utf8ToCp932(text));
    }

    // One record, deleted with probability 1/10.
    std::string NextRecord() {
        char date[16];
        char time[16];
        std::snprintf(date, sizeof date, "%02u/%02u/%02u", Pick(100), 1 + Pick(12), 1 + Pick(28));
        std::snprintf(time, sizeof time, "%02u:%02u:%02u", Pick(24), Pick(60), Pick(60));
        std::vector<std::string> body;
        for (unsigned n = 1 + Pick(maxBodyLines_); n > 0; --n) {
            std::string line = lines_[Pick(static_cast<unsigned>(lines_.size()))];
            for (unsigned r = Pick(4); r > 0; --r)
                line += lines_[Pick(static_cast<unsigned>(lines_.size()))];
            body.push_back(std::move(line));
        }
        const std::string& window = windows_[Pick(static_cast<unsigned>(windows_.size()))];
        const std::string url =
            Pick(3) == 0 ? "https://example.org/page/" + std::to_string(Pick(100000)) : "";
        std::string record =
            BuildRecord(date, time, subjects_[Pick(static_cast<unsigned>(subjects_.size()))],
                        window, url, body);
        if (Pick(10) == 0)
            record[0] = DeletedMarkerByte;
        return record;
    }

    // Records until the text reaches at least size bytes.
    std::string Generate(std::uint64_t size) {
        std::string out;
        out.reserve(static_cast<std::size_t>(size) + 4096);
        while (out.size() < size)
            out += NextRecord();
        return out;
    }

private:
    unsigned Pick(unsigned n) { return static_cast<unsigned>(random_() % n); }

    std::mt19937 random_;
    unsigned maxBodyLines_;
    std::vector<std::string> subjects_;
    std::vector<std::string> lines_;
    std::vector<std::string> windows_;
};

} // namespace snipcase::bench
