#include "core/store/LargeMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace snipcase {

void* MapLarge(std::size_t bytes) {
    if (bytes > static_cast<std::size_t>(-1) - 2 * LargeMemoryUnit)
        throw std::bad_alloc();
    // Map one unit more than needed and give back the unaligned ends: the kernel backs only
    // whole aligned 2 MiB ranges with huge pages.
    const std::size_t length = MappedLength(bytes);
    const std::size_t reserve = length + LargeMemoryUnit;
    void* raw =
        ::mmap(nullptr, reserve, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + LargeMemoryUnit - 1) & ~(LargeMemoryUnit - 1);
    if (aligned > start)
        ::munmap(raw, aligned - start);
    const std::uintptr_t end = start + reserve;
    if (end > aligned + length)
        ::munmap(reinterpret_cast<void*>(aligned + length), end - (aligned + length));
    // Only a request: without huge pages (switched off, or none free) the memory is the same.
    ::madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

void UnmapLarge(void* memory, std::size_t length) noexcept {
    if (memory != nullptr && length != 0)
        ::munmap(memory, length);
}

bool ShrinkMapped(void* memory, LargeDeleter& deleter, std::size_t bytes) noexcept {
    if (deleter.Mapped == 0)
        return false;
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // At least one page stays, so the array is still a mapping of its own.
    const std::size_t keep = std::max((bytes + page - 1) / page * page, page);
    if (keep < deleter.Mapped) {
        UnmapLarge(static_cast<char*>(memory) + keep, deleter.Mapped - keep);
        deleter.Mapped = keep;
    }
    return true;
}

} // namespace snipcase
