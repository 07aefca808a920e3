#pragma once

// A short digest of a record's bytes, taken when the record index is built and compared
// before a change writes to the record's offsets: the offsets are trusted only while the
// bytes there are still the ones that were read. It is the CRC-32C of the bytes, which the
// processor computes eight bytes per instruction where it can; it tells apart the records
// that a compaction, a sync tool or another machine may have put in the place of the one
// read (not a defence against someone crafting a record on purpose), and the record's length
// is compared beside it.

#include <cstdint>
#include <string_view>

namespace snipcase {

class RecordDigest final {
public:
    // Adds bytes; a text fed in pieces gives the same digest as the whole text at once.
    void Update(std::string_view bytes) noexcept;
    // The digest of everything added so far (the digest itself stays usable).
    std::uint32_t Finish() const noexcept { return ~state_; }

private:
    std::uint32_t state_ = 0xFFFFFFFFu;
};

// The digest of bytes in one piece.
std::uint32_t DigestOf(std::string_view bytes) noexcept;

// The same digest computed a byte at a time without the processor's instruction, as it is on
// processors that lack it.
std::uint32_t DigestOfByTable(std::string_view bytes) noexcept;

} // namespace snipcase
