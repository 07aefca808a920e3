#pragma once

// Shift_JIS (code page 932) byte strings: character classes, stepping, trimming,
// upper-casing, and the one place where text crosses into and out of UTF-8.
//
// Every memo text, field, category name and keyword inside the program is a CP932
// byte string held in std::string. Lengths and limits are bytes.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace snipcase {

// A lead byte opens a double-byte character together with the byte after it.
constexpr bool IsLeadByte(unsigned char c) noexcept {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}
constexpr bool IsLeadByte(char c) noexcept {
    return IsLeadByte(static_cast<unsigned char>(c));
}

// Length in bytes of the character that starts at text[pos]: 2 for a lead byte with a byte
// after it, otherwise 1 (a lone lead byte at the end counts as one byte). pos < size.
std::size_t CharLength(std::string_view text, std::size_t pos) noexcept;

// True when pos is the first byte of a character (walking from the start of text).
bool IsCharStart(std::string_view text, std::size_t pos) noexcept;

// The longest prefix of text that is at most maxBytes long and ends on a character boundary.
std::string_view CutToBytes(std::string_view text, std::size_t maxBytes) noexcept;

// Removes the bytes for which isBlank holds from both ends. isBlank must hold only for bytes
// below 0x40: trail bytes are never below 0x40, so trimming then cannot split a character.
template <typename IsBlank>
constexpr std::string_view TrimBytesIf(std::string_view text, IsBlank isBlank) noexcept {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && isBlank(text[first]))
        ++first;
    while (last > first && isBlank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

// Removes bytes 0x00..0x20 (blanks and control characters) from both ends.
std::string_view TrimBytes(std::string_view text) noexcept;

// Full-width case fold of a double-byte character: full-width a-z (0x82 0x81..0x9A) become
// A-Z (0x82 0x60..0x79); the trail byte of every other character is returned unchanged.
constexpr unsigned char FoldFullWidthTrail(unsigned char lead, unsigned char trail) noexcept {
    return (lead == 0x82 && trail >= 0x81 && trail <= 0x9A)
               ? static_cast<unsigned char>(trail - 0x21)
               : trail;
}

// CP932 upper-casing: ASCII a-z and full-width a-z (FoldFullWidthTrail); other trail bytes
// untouched.
std::string UpperCp932(std::string_view text);

// CP932 -> UTF-8. Bytes that are not valid CP932 become U+FFFD.
std::string Cp932ToUtf8(std::string_view cp932);

// Cp932ToUtf8 appended to out, through the conversion tables whatever the text's length: for
// many short texts in a row (a listing of header fields), where one iconv call each would
// cost more than the characters.
void AppendCp932AsUtf8(std::string_view cp932, std::string& out);
// The same written at out, which has room for Cp932AsUtf8Room(cp932.size()) bytes; returns the
// end of what was written.
char* WriteCp932AsUtf8(std::string_view cp932, char* out);
// The most bytes the UTF-8 of cp932Bytes bytes of CP932 can take (a half-width katakana, one
// byte, and an invalid byte, as U+FFFD, take three).
constexpr std::size_t Cp932AsUtf8Room(std::size_t cp932Bytes) noexcept {
    return 3 * cp932Bytes;
}

// UTF-8 -> CP932. A character CP932 cannot hold, or an invalid UTF-8 sequence, becomes "?".
std::string Utf8ToCp932(std::string_view utf8);

// Utf8ToCp932 over a text that arrives in pieces (standard input read in blocks): converts the
// front of piece, appends it to out and returns how many bytes of piece it took. Unless last is
// set, up to 3 bytes at the end that may start a character the next piece completes are left
// for the caller to put before the next piece. Pieces converted so give exactly the bytes that
// Utf8ToCp932 gives for the whole text.
std::size_t Utf8ToCp932Piece(std::string_view piece, bool last, std::string& out);

// CP932 -> UTF-16 into out, which has room for cp932.size() units (no character takes more);
// returns the units written. The same characters as Cp932ToUtf8, U+FFFD included.
std::size_t Cp932ToUtf16(std::string_view cp932, char16_t* out);

// UTF-16 -> CP932 appended to out: a character CP932 cannot hold, a surrogate pair or a lone
// surrogate becomes "?", as Utf8ToCp932 does with the same text in UTF-8.
void AppendUtf16AsCp932(std::u16string_view utf16, std::string& out);

// UTF-8 -> CP932 without loss: nothing when a character cannot be held in CP932 or the text
// is not valid UTF-8. For names that become file names, where a "?" would name another file.
std::optional<std::string> Utf8ToCp932Exact(std::string_view utf8);

// True when text is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::string_view text) noexcept;

// A file name as found on disk -> CP932. Names are UTF-8 on this system, but folders brought
// from Windows keep their Shift_JIS bytes: a name that is not valid UTF-8 is taken as CP932
// as it stands (bytes that are not CP932 either then show as U+FFFD).
std::string FileNameToCp932(std::string_view fileName);

} // namespace snipcase
