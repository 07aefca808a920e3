#pragma once

// A slow matcher written directly from the matching rules: it classes every text byte, tries
// every character start in order and compares character by character. The tests and the
// fuzzer hold the fast matcher to it.

#include "core/search/Matcher.h"
#include "core/text/Cp932.h"

#include <string>
#include <string_view>
#include <vector>

namespace snipcase::reference {

enum class ByteClass { Single, Lead, Trail };

inline std::vector<ByteClass> ClassBytes(std::string_view text) {
    std::vector<ByteClass> classes(text.size() + 1, ByteClass::Single);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsLeadByte(text[i]) && i + 1 < text.size()) {
            classes[i] = ByteClass::Lead;
            classes[++i] = ByteClass::Trail;
        }
    }
    return classes;
}

inline std::string UpperKeyword(std::string_view keyword) {
    std::string out(keyword);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        if (IsLeadByte(c) && i + 1 < out.size()) {
            out[i + 1] =
                static_cast<char>(FoldFullWidthTrail(c, static_cast<unsigned char>(out[i + 1])));
            ++i;
        } else {
            out[i] = static_cast<char>(SingleByteUpperTable()[c]);
        }
    }
    return out;
}

inline bool CombinesWithMark(unsigned char letter, unsigned char mark) {
    const bool anyMark = (letter >= 0xB6 && letter <= 0xC4) || (letter >= 0xCA && letter <= 0xCE);
    return (anyMark && (mark == 0xDE || mark == 0xDF)) || (letter == 0xB3 && mark == 0xDE);
}

inline std::size_t CountChars(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); i += CharLength(s, i))
        ++n;
    return n;
}

inline MatchResult Match(std::string_view text, std::string_view keyword, MatchSwitches switches) {
    const bool matchCase = (switches & MatchCase) != 0;
    const bool width = (switches & IgnoreWidth) != 0;
    const bool skipBreaks = (switches & SkipLineBreaks) != 0;
    const bool skipBlanks = (switches & SkipBlanks) != 0;
    if (keyword.empty() || text.empty())
        return {};
    std::string kw = matchCase ? std::string(keyword) : UpperKeyword(keyword);
    if (width)
        kw = WidenText(kw);
    const std::size_t n = width ? CountChars(kw) : kw.size();
    const std::size_t len = text.size();
    if (len < n)
        return {};
    const std::vector<ByteClass> classes = ClassBytes(text);
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    for (std::size_t p = 0; p <= len - n; ++p) {
        if (classes[p] == ByteClass::Trail)
            continue;
        std::size_t k = 0, t = 0, s = 0;
        while (true) {
            const std::size_t pos = p + s + t;
            if (pos >= len)
                break;
            const unsigned char c = at(pos);
            std::string form;
            std::size_t taken = 1;
            if (classes[pos] == ByteClass::Lead) {
                form = std::string(text.substr(pos, 2));
                taken = 2;
            } else if (width && pos + 1 < len && CombinesWithMark(c, at(pos + 1))) {
                form = WidenText(text.substr(pos, 2)).substr(0, 2);
                taken = 2;
            } else if (width) {
                const WideForm& wide = WideFormTable()[c];
                form.assign(reinterpret_cast<const char*>(wide.bytes.data()), wide.length);
            } else {
                form.assign(1, static_cast<char>(matchCase ? c : SingleByteUpperTable()[c]));
            }
            if (form.size() == 2 && !matchCase)
                form[1] = static_cast<char>(FoldFullWidthTrail(
                    static_cast<unsigned char>(form[0]), static_cast<unsigned char>(form[1])));
            const std::size_t kwLen = CharLength(kw, k);
            const bool equal =
                form == std::string_view(kw).substr(k, kwLen) && !(taken == 1 && c == 0);
            if (equal) {
                t += taken;
                k += kwLen;
                if (k >= kw.size())
                    return {true, p, s + t};
            } else if (t > 0 && skipBreaks && (c == '\r' || c == '\n')) {
                s += 1;
            } else if (t > 0 && skipBlanks && (c == '\t' || c == ' ')) {
                s += 1;
            } else if (t > 0 && skipBlanks && c == 0x81 && pos + 1 < len && at(pos + 1) == 0x40) {
                s += 2;
            } else {
                break;
            }
        }
    }
    return {};
}

} // namespace snipcase::reference
