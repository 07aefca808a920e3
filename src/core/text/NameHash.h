#pragma once

// A short stable name for a longer text (a program path, a data folder): FNV-1a over its
// bytes, the same across runs, builds and machines, enough to tell names apart (not a defence
// against names made to collide).

#include <cstdint>
#include <string_view>

namespace snipcase {

constexpr std::uint64_t NameHash(std::string_view text) noexcept {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

} // namespace snipcase
