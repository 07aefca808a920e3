#include "core/search/Keywords.h"

#include "core/text/Cp932.h"

namespace snipcase {

namespace {

constexpr bool IsSeparatorByte(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x01 && b <= 0x20;
}

std::size_t SkipSeparatorBytes(std::string_view text, std::size_t i) {
    while (i < text.size() && IsSeparatorByte(text[i]))
        ++i;
    return i;
}

// A keyword in double quotes starting at the opening quote; returns the position after the
// closing quote (or the end of the text when it is missing).
std::size_t TakeQuoted(std::string_view text, std::size_t i, std::string& keyword) {
    ++i;
    while (i < text.size()) {
        if (text[i] == '"') {
            if (i + 1 < text.size() && text[i + 1] == '"') {
                keyword.push_back('"');
                i += 2;
                continue;
            }
            return i + 1;
        }
        const std::size_t len = CharLength(text, i);
        keyword.append(text.substr(i, len));
        i += len;
    }
    return i;
}

std::size_t TakePlain(std::string_view text, std::size_t i, std::string& keyword) {
    const std::size_t start = i;
    while (i < text.size() && text[i] != ',' && !IsSeparatorByte(text[i]))
        i += CharLength(text, i);
    keyword.assign(text.substr(start, i - start));
    return i;
}

} // namespace

std::vector<std::string> SplitKeywords(std::string_view text) {
    std::vector<std::string> keywords;
    std::size_t i = SkipSeparatorBytes(text, 0);
    while (i < text.size()) {
        std::string keyword;
        i = text[i] == '"' ? TakeQuoted(text, i, keyword) : TakePlain(text, i, keyword);
        keywords.push_back(std::move(keyword));
        i = SkipSeparatorBytes(text, i);
        if (i < text.size() && text[i] == ',')
            i = SkipSeparatorBytes(text, i + 1);
    }
    return keywords;
}

SearchText ReadSearchText(std::string_view text) {
    SearchText read;
    read.Trimmed = TrimBytes(text);
    for (const std::string& keyword : SplitKeywords(read.Trimmed)) {
        const std::string_view trimmed = TrimBytes(keyword);
        if (!trimmed.empty())
            read.Keywords.emplace_back(trimmed);
    }
    return read;
}

std::vector<std::string> SearchKeywords(std::string_view text) {
    return ReadSearchText(text).Keywords;
}

} // namespace snipcase
