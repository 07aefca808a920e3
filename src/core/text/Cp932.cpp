#include "core/text/Cp932.h"

#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace snipcase {

std::size_t CharLength(std::string_view text, std::size_t pos) noexcept {
    return (IsLeadByte(text[pos]) && pos + 1 < text.size()) ? 2 : 1;
}

bool IsCharStart(std::string_view text, std::size_t pos) noexcept {
    std::size_t i = 0;
    while (i < pos)
        i += CharLength(text, i);
    return i == pos;
}

std::string_view CutToBytes(std::string_view text, std::size_t maxBytes) noexcept {
    if (text.size() <= maxBytes)
        return text;
    std::size_t end = 0;
    while (end < maxBytes) {
        const std::size_t len = CharLength(text, end);
        if (end + len > maxBytes)
            break;
        end += len;
    }
    return text.substr(0, end);
}

std::string_view TrimBytes(std::string_view text) noexcept {
    // Trail bytes are never below 0x40, so trimming from the end cannot split a character.
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) <= 0x20)
        ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= 0x20)
        --last;
    return text.substr(first, last - first);
}

std::string UpperCp932(std::string_view text) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size();) {
        const auto c = static_cast<unsigned char>(out[i]);
        if (IsLeadByte(c) && i + 1 < out.size()) {
            const auto t = static_cast<unsigned char>(out[i + 1]);
            if (c == 0x82 && t >= 0x81 && t <= 0x9A) // full-width a..z -> A..Z (0x82 0x60..0x79)
                out[i + 1] = static_cast<char>(t - 0x21);
            i += 2;
            continue;
        }
        if (c >= 'a' && c <= 'z')
            out[i] = static_cast<char>(c - 0x20);
        ++i;
    }
    return out;
}

namespace {

// One converter per direction and thread; iconv descriptors are not thread-safe.
class Converter final {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts in; for every input position iconv refuses, onBad(in, rest) appends a
    // replacement to out and returns how many input bytes to skip.
    template <typename OnBad> std::string Run(std::string_view in, OnBad onBad) {
        std::string out;
        out.resize(in.size() * 3 / 2 + 16);
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        std::size_t used = 0;
        while (srcLeft > 0) {
            char* dst = out.data() + used;
            std::size_t dstLeft = out.size() - used;
            const std::size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            used = out.size() - dstLeft;
            if (rc != static_cast<std::size_t>(-1))
                break;
            if (errno == E2BIG) {
                out.resize(out.size() * 2 + 16);
                continue;
            }
            // EILSEQ or EINVAL (a truncated sequence at the end): replace and go on.
            out.resize(used);
            const std::size_t skip = onBad(std::string_view(src, srcLeft), out);
            used = out.size();
            out.resize(used + srcLeft * 3 / 2 + 16);
            src += skip;
            srcLeft -= skip;
        }
        out.resize(used);
        return out;
    }

    // Converts the front of in into the end of out (see Utf8ToCp932Piece); onBad as for Run.
    // An input position that iconv refuses with fewer than 4 bytes left may be a character cut
    // by the end of the piece: unless last, it is left for the next piece, where onBad sees
    // the same bytes the whole text would show it.
    template <typename OnBad>
    std::size_t RunPiece(std::string_view in, bool last, std::string& out, OnBad onBad) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        std::size_t used = out.size();
        out.resize(used + in.size() + 16);
        while (srcLeft > 0) {
            char* dst = out.data() + used;
            std::size_t dstLeft = out.size() - used;
            const std::size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            used = out.size() - dstLeft;
            if (rc != static_cast<std::size_t>(-1))
                break;
            if (errno == E2BIG) {
                out.resize(out.size() + srcLeft * 2 + 16);
                continue;
            }
            if (!last && srcLeft < 4)
                break;
            out.resize(used);
            const std::size_t skip = onBad(std::string_view(src, srcLeft), out);
            used = out.size();
            out.resize(used + srcLeft + 16);
            src += skip;
            srcLeft -= skip;
        }
        out.resize(used);
        return in.size() - srcLeft;
    }

private:
    iconv_t cd_;
};

// Length of the UTF-8 sequence that rest starts with, or 1 when it is malformed.
std::size_t Utf8SequenceLength(std::string_view rest) {
    const auto c = static_cast<unsigned char>(rest[0]);
    const std::size_t len = c < 0x80           ? 1
                            : (c >> 5) == 0x6  ? 2
                            : (c >> 4) == 0xE  ? 3
                            : (c >> 3) == 0x1E ? 4
                                               : 1;
    // A sequence cut short by the end of the text is one bad character, not several.
    std::size_t i = 1;
    while (i < len && i < rest.size() && (static_cast<unsigned char>(rest[i]) & 0xC0) == 0x80)
        ++i;
    return (i == len || i == rest.size()) ? i : 1;
}

} // namespace

std::string Cp932ToUtf8(std::string_view cp932) {
    thread_local Converter conv("UTF-8", "CP932");
    return conv.Run(cp932, [](std::string_view, std::string& out) {
        out += "\xEF\xBF\xBD";
        return std::size_t{1};
    });
}

std::string Utf8ToCp932(std::string_view utf8) {
    thread_local Converter conv("CP932", "UTF-8");
    return conv.Run(utf8, [](std::string_view rest, std::string& out) {
        out += '?';
        return Utf8SequenceLength(rest);
    });
}

std::size_t Utf8ToCp932Piece(std::string_view piece, bool last, std::string& out) {
    thread_local Converter conv("CP932", "UTF-8");
    return conv.RunPiece(piece, last, out, [](std::string_view rest, std::string& to) {
        to += '?';
        return Utf8SequenceLength(rest);
    });
}

std::optional<std::string> Utf8ToCp932Exact(std::string_view utf8) {
    thread_local Converter conv("CP932", "UTF-8");
    bool lost = false;
    std::string out = conv.Run(utf8, [&lost](std::string_view rest, std::string&) {
        lost = true;
        return rest.size(); // one loss is enough: skip the rest
    });
    if (lost)
        return std::nullopt;
    return out;
}

bool IsValidUtf8(std::string_view text) noexcept {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len = 0;
        char32_t value = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            value = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            value = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            value = c & 0x07;
        } else {
            return false; // a continuation byte, C0/C1 (overlong) or F5..FF
        }
        if (i + len > text.size())
            return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto t = static_cast<unsigned char>(text[i + k]);
            if ((t & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (t & 0x3F);
        }
        const char32_t smallest = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
        if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

std::string FileNameToCp932(std::string_view fileName) {
    if (IsValidUtf8(fileName))
        return Utf8ToCp932(fileName);
    return std::string(fileName);
}

} // namespace snipcase
