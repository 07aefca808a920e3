#pragma once

// A Windows initialisation file held as its lines, so that everything the program does not
// touch (unknown sections and keys, comments, blank lines, LF or CR LF line ends, the missing
// line break at the end) is written back byte for byte.
//
// Reading follows the system's private-profile rules: leading and trailing blanks around
// names and values are ignored, one pair of matching quotes around a value is taken off,
// section and key names compare without regard to case, and the first matching section
// and the first matching key in it win. Names and values are CP932 byte strings.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace snipcase {

class IniDocument final {
public:
    IniDocument() = default;

    // Splits bytes into lines at LF; never fails.
    static IniDocument Parse(std::string_view bytes);

    // The file's bytes: untouched lines exactly as read, changed or added lines with CR LF.
    std::string Serialize() const;

    // The value of key in section, or nothing when the section or the key is missing.
    std::optional<std::string> Get(std::string_view section, std::string_view key) const;

    // Sets key in section to value: rewrites the key's line when it exists (keeping the
    // spelling of its name), else adds the key after the section's last non-blank line,
    // else appends the section at the end. value must hold no CR, LF or NUL byte.
    void Set(std::string_view section, std::string_view key, std::string_view value);

    // True when value fits on one line (no CR, LF or NUL). Like the system, reading takes
    // blanks off both ends and one pair of matching quotes, so such values come back changed.
    static bool IsWritableValue(std::string_view value) noexcept;

private:
    struct Line {
        std::string Text; // without its line end
        std::string End;  // "\r\n", "\n" or "" (the last line of a file without a final break)
    };
    // [first, last) line range of the body of the first section named name; nullopt if absent.
    struct Range {
        std::size_t Header;
        std::size_t First;
        std::size_t Last;
    };
    std::optional<Range> FindSection(std::string_view section) const;
    std::optional<std::size_t> FindKey(const Range& range, std::string_view key) const;
    void InsertLine(std::size_t at, std::string text);

    std::vector<Line> lines_;
};

} // namespace snipcase
