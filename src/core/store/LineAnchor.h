#pragma once

// Places where the line rule starts a line whatever the bytes before them hold, found from a
// few bytes around a CR. Every CR of a file either ends a line or sits at the one byte (3999
// after a line start) that the rule never searches; both ways the next line starts right after
// it, or after its LF if the rule found it. So a CR with no LF after it is followed by a line
// start, and so is a CR that surely ends a line: one at the file's start, or right after
// another CR or after CR LF (that CR, or its LF, starts a line, and the CR lies within a byte
// of it, inside the searched part of the line).
//
// The append's tail check looks for the last such place; a scan split among threads starts
// each part at one.

#include "core/store/LockedFile.h"

#include <cstdint>
#include <optional>

namespace snipcase {

// The line start that follows the CR at offset cr of a file of length bytes when the rule puts
// one there whatever came before, else -1. at(pos) gives the byte at pos, and is asked only for
// pos in [cr - 2, cr + 1] inside the file.
template <typename ByteAt>
std::int64_t SureLineStartAfterCr(std::int64_t cr, std::int64_t length, ByteAt at) {
    const bool lfAfter = cr + 1 < length && at(cr + 1) == '\n';
    const bool endsLine = cr == 0 || (cr >= 1 && at(cr - 1) == '\r') ||
                          (cr >= 2 && at(cr - 2) == '\r' && at(cr - 1) == '\n');
    if (lfAfter && !endsLine)
        return -1;
    return cr + (lfAfter ? 2 : 1);
}

// The first offset after from where the rule starts a line whatever came before it, as the CRs
// in [from, limit) of a file of length bytes tell (SureLineStartAfterCr); nullopt when none of
// them does, or on a read error (the scan that follows reports those).
std::optional<std::int64_t> NextSureLineStart(const LockedFile& file, std::int64_t length,
                                              std::int64_t from, std::int64_t limit);

} // namespace snipcase
