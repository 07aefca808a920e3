#include "core/text/Cp932.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <memory>
#include <stdexcept>
#include <vector>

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
    return TrimBytesIf(text, [](char c) { return static_cast<unsigned char>(c) <= 0x20; });
}

std::string UpperCp932(std::string_view text) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size();) {
        const auto c = static_cast<unsigned char>(out[i]);
        if (IsLeadByte(c) && i + 1 < out.size()) {
            const auto t = static_cast<unsigned char>(out[i + 1]);
            out[i + 1] = static_cast<char>(FoldFullWidthTrail(c, t));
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
        RunPiece(in, true, out, onBad);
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

// The code page as iconv has it, one character at a time, in tables: a text of many megabytes
// goes through them far faster than through iconv. Built on first use from iconv itself, so
// both give the same characters; when iconv answers anything a table cannot hold, the tables
// are not used. Each direction is built when it is first needed (a listing only decodes).
class Cp932Tables final {
public:
    static constexpr char16_t NoChar = 0xFFFF; // not CP932 (a noncharacter, never mapped)

    static const Cp932Tables* Get() {
        static const std::unique_ptr<Cp932Tables> tables = Build();
        return tables.get();
    }

    // Single bytes; lead bytes are marked in lead_.
    char16_t single[256];
    bool lead[256];
    // [lead][trail] for lead bytes.
    std::vector<char16_t> pair;
    // Whether every byte below 0x80 stands for the same ASCII character.
    bool asciiAsItself = false;

private:
    static std::unique_ptr<Cp932Tables> Build() {
        auto t = std::make_unique<Cp932Tables>();
        t->pair.assign(256 * 256, NoChar);
        Converter toUtf16("UTF-16LE", "CP932");
        bool usable = true;
        auto decode = [&](std::string_view in, char16_t& out) {
            bool bad = false;
            const std::string u = toUtf16.Run(in, [&bad](std::string_view rest, std::string&) {
                bad = true;
                return rest.size();
            });
            if (bad)
                return false;
            if (u.size() != 2)
                usable = false;
            else
                out = static_cast<char16_t>(static_cast<unsigned char>(u[0]) |
                                            static_cast<unsigned char>(u[1]) << 8);
            return true;
        };
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            t->lead[b] = IsLeadByte(byte);
            t->single[b] = NoChar;
            if (!t->lead[b] && !decode(std::string_view(&byte, 1), t->single[b])) {
                t->single[b] = NoChar;
                // A byte iconv refuses alone must not open a character with the next one.
                const char withNext[2] = {byte, 'A'};
                bool bad = false;
                toUtf16.Run(std::string_view(withNext, 2), [&bad](std::string_view, std::string&) {
                    bad = true;
                    return std::size_t{1};
                });
                if (!bad)
                    usable = false;
            }
            if (!t->lead[b])
                continue;
            for (int trail = 0; trail < 256; ++trail) {
                const char two[2] = {byte, static_cast<char>(trail)};
                char16_t c = NoChar;
                if (decode(std::string_view(two, 2), c))
                    t->pair[b * 256 + trail] = c;
            }
        }
        if (!usable)
            return nullptr;
        t->asciiAsItself = true;
        for (int b = 0; b < 0x80; ++b)
            t->asciiAsItself = t->asciiAsItself && t->single[b] == b;
        return t;
    }
};

// The other direction: the code of each BMP character.
class Cp932Codes final {
public:
    static constexpr std::uint16_t NoCode = 0xFFFF; // not in CP932 (0xFF is no lead byte)

    static const Cp932Codes* Get() {
        static const std::unique_ptr<Cp932Codes> codes = Build();
        return codes.get();
    }

    // BMP code point -> one byte (< 0x100) or lead << 8 | trail.
    std::vector<std::uint16_t> code;

private:
    static std::unique_ptr<Cp932Codes> Build() {
        auto t = std::make_unique<Cp932Codes>();
        t->code.assign(0x10000, NoCode);
        Converter fromUtf16("CP932", "UTF-16LE");
        for (std::uint32_t u = 0; u < 0x10000; ++u) {
            if ((u >= 0xD800 && u <= 0xDFFF) || u == Cp932Tables::NoChar)
                continue;
            const char in[2] = {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
            bool bad = false;
            const std::string out =
                fromUtf16.Run(std::string_view(in, 2), [&bad](std::string_view rest, std::string&) {
                    bad = true;
                    return rest.size();
                });
            if (bad)
                continue;
            if (out.size() == 1)
                t->code[u] = static_cast<unsigned char>(out[0]);
            else if (out.size() == 2 && IsLeadByte(out[0]))
                t->code[u] = static_cast<std::uint16_t>(static_cast<unsigned char>(out[0]) << 8 |
                                                        static_cast<unsigned char>(out[1]));
            else
                return nullptr;
        }
        return t;
    }
};

void AppendCode(std::uint16_t code, std::string& out) {
    if (code == Cp932Codes::NoCode)
        out += '?';
    else if (code < 0x100)
        out += static_cast<char>(code);
    else {
        out += static_cast<char>(code >> 8);
        out += static_cast<char>(code & 0xFF);
    }
}

// Texts shorter than this go through iconv: the tables are built for long ones only.
constexpr std::size_t TableMinBytes = 64 * 1024;

std::string Utf8ToCp932Iconv(std::string_view utf8);

// Strict UTF-8 (as IsValidUtf8) through the tables; from anything else up to and including the
// next ASCII byte (where every decoder is in step again) iconv decides.
std::string Utf8ToCp932Tables(const Cp932Codes& t, std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            AppendCode(t.code[c], out);
            ++i;
            continue;
        }
        std::size_t len = c >= 0xC2 && c <= 0xDF   ? 2
                          : c >= 0xE0 && c <= 0xEF ? 3
                          : c >= 0xF0 && c <= 0xF4 ? 4
                                                   : 0;
        char32_t value = len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = len > 0 && i + len <= utf8.size();
        for (std::size_t k = 1; ok && k < len; ++k) {
            const auto b = static_cast<unsigned char>(utf8[i + k]);
            ok = (b & 0xC0) == 0x80;
            value = (value << 6) | (b & 0x3F);
        }
        if (ok) {
            const char32_t smallest = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
            ok = value >= smallest && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
        }
        if (!ok) {
            std::size_t j = i + 1;
            while (j < utf8.size() && static_cast<unsigned char>(utf8[j]) >= 0x80)
                ++j;
            j = std::min(j + 1, utf8.size());
            out += Utf8ToCp932Iconv(utf8.substr(i, j - i));
            i = j;
            continue;
        }
        AppendCode(value < 0x10000 ? t.code[value] : Cp932Codes::NoCode, out);
        i += len;
    }
    return out;
}

} // namespace

std::size_t Cp932ToUtf16(std::string_view cp932, char16_t* out) {
    const Cp932Tables* t = cp932.size() >= TableMinBytes ? Cp932Tables::Get() : nullptr;
    if (t == nullptr) {
        const std::string utf8 = Cp932ToUtf8(cp932);
        std::size_t n = 0;
        for (std::size_t i = 0; i < utf8.size();) {
            // Cp932ToUtf8 writes well-formed UTF-8 of BMP characters only.
            const auto c = static_cast<unsigned char>(utf8[i]);
            char32_t v = c;
            std::size_t len = 1;
            if (c >= 0xE0) {
                v = c & 0x0F;
                len = 3;
            } else if (c >= 0xC0) {
                v = c & 0x1F;
                len = 2;
            }
            for (std::size_t k = 1; k < len; ++k)
                v = (v << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
            out[n++] = static_cast<char16_t>(v);
            i += len;
        }
        return n;
    }
    std::size_t n = 0;
    for (std::size_t i = 0; i < cp932.size();) {
        const auto b = static_cast<unsigned char>(cp932[i]);
        if (t->lead[b]) {
            const char16_t c = i + 1 < cp932.size()
                                   ? t->pair[b * 256 + static_cast<unsigned char>(cp932[i + 1])]
                                   : Cp932Tables::NoChar;
            out[n++] = c == Cp932Tables::NoChar ? char16_t{0xFFFD} : c;
            i += c == Cp932Tables::NoChar ? 1 : 2;
            continue;
        }
        const char16_t c = t->single[b];
        out[n++] = c == Cp932Tables::NoChar ? char16_t{0xFFFD} : c;
        ++i;
    }
    return n;
}

void AppendUtf16AsCp932(std::u16string_view utf16, std::string& out) {
    const Cp932Codes* t = utf16.size() >= TableMinBytes / 2 ? Cp932Codes::Get() : nullptr;
    if (t == nullptr) {
        std::string utf8;
        utf8.reserve(utf16.size() * 3);
        for (std::size_t i = 0; i < utf16.size(); ++i) {
            char32_t v = utf16[i];
            if (v >= 0xD800 && v <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
                utf16[i + 1] <= 0xDFFF) {
                v = 0x10000 + ((v - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
                ++i;
            } else if (v >= 0xD800 && v <= 0xDFFF) {
                utf8 += '?';
                continue;
            }
            if (v < 0x80) {
                utf8 += static_cast<char>(v);
            } else if (v < 0x800) {
                utf8 += static_cast<char>(0xC0 | (v >> 6));
                utf8 += static_cast<char>(0x80 | (v & 0x3F));
            } else if (v < 0x10000) {
                utf8 += static_cast<char>(0xE0 | (v >> 12));
                utf8 += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
                utf8 += static_cast<char>(0x80 | (v & 0x3F));
            } else {
                utf8 += static_cast<char>(0xF0 | (v >> 18));
                utf8 += static_cast<char>(0x80 | ((v >> 12) & 0x3F));
                utf8 += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
                utf8 += static_cast<char>(0x80 | (v & 0x3F));
            }
        }
        out += Utf8ToCp932(utf8);
        return;
    }
    out.reserve(out.size() + utf16.size() * 2);
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t c = utf16[i];
        if (c >= 0xD800 && c <= 0xDFFF) {
            // CP932 holds nothing beyond the BMP; a pair is one character, one "?".
            if (c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
                utf16[i + 1] <= 0xDFFF)
                ++i;
            out += '?';
            continue;
        }
        AppendCode(t->code[c], out);
    }
}

std::string Cp932ToUtf8(std::string_view cp932) {
    thread_local Converter conv("UTF-8", "CP932");
    return conv.Run(cp932, [](std::string_view, std::string& out) {
        out += "\xEF\xBF\xBD";
        return std::size_t{1};
    });
}

char* WriteCp932AsUtf8(std::string_view cp932, char* out) {
    const Cp932Tables* t = Cp932Tables::Get();
    if (t == nullptr) {
        const std::string utf8 = Cp932ToUtf8(cp932);
        std::memcpy(out, utf8.data(), utf8.size());
        return out + utf8.size();
    }
    const auto* in = reinterpret_cast<const unsigned char*>(cp932.data());
    const auto* const end = in + cp932.size();
    while (in != end) {
        // Eight ASCII bytes at a time where they stand for themselves.
        if (t->asciiAsItself) {
            std::uint64_t word;
            while (end - in >= 8 &&
                   (std::memcpy(&word, in, 8), (word & 0x8080808080808080u) == 0)) {
                std::memcpy(out, in, 8);
                in += 8;
                out += 8;
            }
            if (in == end)
                break;
        }
        const unsigned b = *in;
        // Most header fields are ASCII, which stands for itself.
        if (b < 0x80 && t->single[b] == b) {
            *out++ = static_cast<char>(b);
            ++in;
            continue;
        }
        char16_t c = t->single[b];
        std::size_t used = 1;
        if (t->lead[b]) {
            c = in + 1 != end ? t->pair[b * 256 + in[1]] : Cp932Tables::NoChar;
            used = c == Cp932Tables::NoChar ? 1 : 2;
        }
        if (c == Cp932Tables::NoChar)
            c = 0xFFFD;
        if (c < 0x80) {
            *out++ = static_cast<char>(c);
        } else if (c < 0x800) {
            *out++ = static_cast<char>(0xC0 | (c >> 6));
            *out++ = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            *out++ = static_cast<char>(0xE0 | (c >> 12));
            *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (c & 0x3F));
        }
        in += used;
    }
    return out;
}

void AppendCp932AsUtf8(std::string_view cp932, std::string& out) {
    const std::size_t old = out.size();
    out.resize(old + Cp932AsUtf8Room(cp932.size()));
    char* const end = WriteCp932AsUtf8(cp932, out.data() + old);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

std::string Utf8ToCp932(std::string_view utf8) {
    if (utf8.size() >= TableMinBytes)
        if (const Cp932Codes* t = Cp932Codes::Get())
            return Utf8ToCp932Tables(*t, utf8);
    return Utf8ToCp932Iconv(utf8);
}

namespace {

std::string Utf8ToCp932Iconv(std::string_view utf8) {
    thread_local Converter conv("CP932", "UTF-8");
    return conv.Run(utf8, [](std::string_view rest, std::string& out) {
        out += '?';
        return Utf8SequenceLength(rest);
    });
}

} // namespace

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
