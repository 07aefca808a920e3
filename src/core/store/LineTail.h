#pragma once

// What an append must write first so that its record header starts a line of its own.
//
// A file cut short in the middle of a write (a crash, a power loss, a copy taken while it was
// written) ends inside a line. A header appended right there would continue that line and
// never be read as a header: the new memo would vanish into the torn record's body. The line
// rule decides where lines start, and it is not the last byte alone that tells: a line of
// 3999 bytes hides its CR from the rule, and a piece of 4000 bytes ends a line without any CR.

#include "core/store/LockedFile.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace snipcase {

// The number of bytes of the line that is still open at the end of the file (0 when the file
// ends where a line starts), under the line rule. Only the tail is read: the search goes back
// to the last place that starts a line whatever came before it, which in a healthy file lies
// a few bytes from the end. nullopt on a read error.
std::optional<std::int64_t> OpenLineLength(const LockedFile& file, std::int64_t fileLength);

// The bytes to write between an open line of openLength bytes and a record header so that the
// header starts the next line: nothing, CR LF, or for a line of exactly 3999 bytes a lone CR
// (the rule does not search that CR; the 4000-byte piece it ends takes it, and an LF after it
// would begin the next line).
std::string_view LineEndBeforeHeader(std::int64_t openLength) noexcept;

} // namespace snipcase
