#include "core/store/RecordDigest.h"

#include <array>
#include <cstddef>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <nmmintrin.h>
#define SNIPCASE_CRC32C_SSE42 1
#endif

namespace snipcase {
namespace {

// CRC-32C (Castagnoli), reflected, one byte at a time: for processors without the
// instruction, and the judge of the fast path in the tests.
constexpr std::uint32_t Polynomial = 0x82F63B78u;

constexpr std::array<std::uint32_t, 256> MakeTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t byte = 0; byte < 256; ++byte) {
        std::uint32_t crc = byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ ((crc & 1u) != 0 ? Polynomial : 0u);
        table[byte] = crc;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> Table = MakeTable();

std::uint32_t UpdateByTable(std::uint32_t crc, const unsigned char* bytes,
                            std::size_t length) noexcept {
    for (std::size_t i = 0; i < length; ++i)
        crc = (crc >> 8) ^ Table[(crc ^ bytes[i]) & 0xFFu];
    return crc;
}

#if SNIPCASE_CRC32C_SSE42
__attribute__((target("sse4.2"))) std::uint32_t
UpdateOneStream(std::uint32_t crc, const unsigned char* bytes, std::size_t length) noexcept {
#if defined(__x86_64__)
    std::uint64_t wide = crc;
    for (; length >= 8; bytes += 8, length -= 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes, sizeof word);
        wide = _mm_crc32_u64(wide, word);
    }
    crc = static_cast<std::uint32_t>(wide);
    if (length >= 4) {
        std::uint32_t word;
        std::memcpy(&word, bytes, sizeof word);
        crc = _mm_crc32_u32(crc, word);
        bytes += 4;
        length -= 4;
    }
#endif
    // Most lines end in a few bytes: at most three steps for the tail (seven on 32-bit).
    for (; length >= 2; bytes += 2, length -= 2) {
        std::uint16_t half;
        std::memcpy(&half, bytes, sizeof half);
        crc = _mm_crc32_u16(crc, half);
    }
    if (length != 0)
        crc = _mm_crc32_u8(crc, *bytes);
    return crc;
}

#if defined(__x86_64__)
// The instruction takes three cycles to give its result but can start one each cycle, so a
// long text is digested as three streams side by side, a stripe of three StreamBytes pieces
// at a time, and the three results are joined. The register is linear in what it started
// from: after a piece of n bytes, a start c leaves Shift_n(c) xor what a start of 0 leaves,
// where Shift_n(c) is c after n zero bytes. So the stripe's result is
// Shift_2n(first) xor Shift_n(second) xor third, each Shift four lookups in a table.
constexpr std::size_t StreamBytes = 128;

struct ShiftTables {
    std::uint32_t By[2][4][256]; // [0]: over StreamBytes zero bytes, [1]: over twice that

    static std::uint32_t Shift(const std::uint32_t (&table)[4][256], std::uint32_t crc) noexcept {
        return table[0][crc & 0xFFu] ^ table[1][(crc >> 8) & 0xFFu] ^
               table[2][(crc >> 16) & 0xFFu] ^ table[3][crc >> 24];
    }
};

const ShiftTables& Shifts() {
    static const ShiftTables tables = [] {
        ShiftTables t{};
        static const unsigned char zeros[2 * StreamBytes] = {};
        for (std::size_t n = 0; n < 2; ++n)
            for (unsigned byte = 0; byte < 4; ++byte)
                for (std::uint32_t value = 0; value < 256; ++value)
                    t.By[n][byte][value] =
                        UpdateOneStream(value << (8 * byte), zeros, (n + 1) * StreamBytes);
        return t;
    }();
    return tables;
}

__attribute__((target("sse4.2"))) std::uint32_t
UpdateByInstruction(std::uint32_t crc, const unsigned char* bytes, std::size_t length) noexcept {
    if (length >= 3 * StreamBytes) {
        const ShiftTables& shifts = Shifts();
        for (; length >= 3 * StreamBytes; bytes += 3 * StreamBytes, length -= 3 * StreamBytes) {
            std::uint64_t a = crc, b = 0, c = 0;
            for (std::size_t at = 0; at < StreamBytes; at += 8) {
                std::uint64_t wa, wb, wc;
                std::memcpy(&wa, bytes + at, 8);
                std::memcpy(&wb, bytes + StreamBytes + at, 8);
                std::memcpy(&wc, bytes + 2 * StreamBytes + at, 8);
                a = _mm_crc32_u64(a, wa);
                b = _mm_crc32_u64(b, wb);
                c = _mm_crc32_u64(c, wc);
            }
            crc = ShiftTables::Shift(shifts.By[1], static_cast<std::uint32_t>(a)) ^
                  ShiftTables::Shift(shifts.By[0], static_cast<std::uint32_t>(b)) ^
                  static_cast<std::uint32_t>(c);
        }
    }
    return UpdateOneStream(crc, bytes, length);
}
#else
std::uint32_t UpdateByInstruction(std::uint32_t crc, const unsigned char* bytes,
                                  std::size_t length) noexcept {
    return UpdateOneStream(crc, bytes, length);
}
#endif

const bool HaveInstruction = __builtin_cpu_supports("sse4.2");
#endif

} // namespace

void RecordDigest::Update(std::string_view bytes) noexcept {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
#if SNIPCASE_CRC32C_SSE42
    if (HaveInstruction) {
        state_ = UpdateByInstruction(state_, data, bytes.size());
        return;
    }
#endif
    state_ = UpdateByTable(state_, data, bytes.size());
}

std::uint32_t DigestOf(std::string_view bytes) noexcept {
    RecordDigest digest;
    digest.Update(bytes);
    return digest.Finish();
}

std::uint32_t DigestOfByTable(std::string_view bytes) noexcept {
    return ~UpdateByTable(0xFFFFFFFFu, reinterpret_cast<const unsigned char*>(bytes.data()),
                          bytes.size());
}

} // namespace snipcase
