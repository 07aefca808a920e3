#include "core/store/ConflictCopies.h"

#include <array>

namespace snipcase {
namespace {

// A mark a sync tool puts after the base name, written as a small pattern: 'D' stands for a
// digit, 'A' for an upper-case letter or digit (a Syncthing device ID's first characters), '*'
// for one or more bytes other than a parenthesis (a Dropbox host name); every other byte
// stands for itself.
struct ConflictMark {
    ConflictTool Tool;
    std::string_view Pattern;
};

constexpr std::array<ConflictMark, 3> Marks{{
    {ConflictTool::Syncthing, ".sync-conflict-DDDDDDDD-DDDDDD-AAAAAAA"},
    {ConflictTool::Nextcloud, " (conflicted copy DDDD-DD-DD DDDDDD)"},
    {ConflictTool::Dropbox, " (*'s conflicted copy DDDD-DD-DD)"},
}};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsDeviceCharacter(char c) {
    return IsDigit(c) || (c >= 'A' && c <= 'Z');
}

// Whether text matches pattern exactly.
bool Matches(std::string_view text, std::string_view pattern) {
    if (pattern.empty())
        return text.empty();
    if (pattern.front() == '*') {
        // One or more bytes, then the rest; the rest holds no '*', so trying each length is
        // enough (names are short).
        for (std::size_t n = 1; n <= text.size(); ++n) {
            if (text[n - 1] == '(' || text[n - 1] == ')')
                return false;
            if (Matches(text.substr(n), pattern.substr(1)))
                return true;
        }
        return false;
    }
    if (text.empty())
        return false;
    const char p = pattern.front();
    const char c = text.front();
    const bool ok = p == 'D' ? IsDigit(c) : p == 'A' ? IsDeviceCharacter(c) : c == p;
    return ok && Matches(text.substr(1), pattern.substr(1));
}

} // namespace

std::optional<ConflictName> ParseConflictName(std::string_view name) {
    for (const ConflictMark& mark : Marks) {
        // The mark's first byte ('.' or a blank) opens it; the base before it may not be empty.
        for (std::size_t at = name.rfind(mark.Pattern.front());
             at != std::string_view::npos && at > 0;
             at = name.rfind(mark.Pattern.front(), at - 1)) {
            if (Matches(name.substr(at), mark.Pattern))
                return ConflictName{std::string(name.substr(0, at)), mark.Tool};
        }
    }
    return std::nullopt;
}

} // namespace snipcase
