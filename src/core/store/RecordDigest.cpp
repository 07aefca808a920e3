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
UpdateByInstruction(std::uint32_t crc, const unsigned char* bytes, std::size_t length) noexcept {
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
