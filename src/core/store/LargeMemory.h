#pragma once

// Memory for the big arrays that a scan fills at once: the record index's entry blocks and
// text chunks, its sort keys and its levels. Such an array is mapped on its own, aligned to
// and rounded up to 2 MiB, and the kernel is asked to back it with huge pages where it can:
// filling 100 MB then takes about 50 page faults instead of some 25,000, which on a virtual
// machine is most of the time an index build spends in the kernel. Smaller arrays, and ones
// cut to their exact size once built, come from the heap as usual.

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>

namespace snipcase {

// The size from which the allocator maps memory, and the unit mapped memory is rounded up to.
inline constexpr std::size_t LargeMemoryFrom = std::size_t{1} << 20;
inline constexpr std::size_t LargeMemoryUnit = std::size_t{2} << 20;

// What a mapping of bytes occupies: bytes rounded up to whole units, at least one.
constexpr std::size_t MappedLength(std::size_t bytes) noexcept {
    return bytes == 0 ? LargeMemoryUnit
                      : (bytes + LargeMemoryUnit - 1) / LargeMemoryUnit * LargeMemoryUnit;
}

// A huge-page advised mapping of MappedLength(bytes), uninitialised; throws std::bad_alloc
// when there is none. UnmapLarge gives back a mapping of length bytes, or its end.
void* MapLarge(std::size_t bytes);
void UnmapLarge(void* memory, std::size_t length) noexcept;

// The deleter of an array from MakeLargeArray: a mapping of Mapped bytes, or (0) a heap block.
struct LargeDeleter {
    std::size_t Mapped = 0;
    void operator()(void* memory) const noexcept {
        if (Mapped != 0)
            UnmapLarge(memory, Mapped);
        else
            ::operator delete(memory);
    }
};

template <typename T> using LargeArray = std::unique_ptr<T[], LargeDeleter>;

// An uninitialised array of count trivial Ts, mapped or from the heap as the caller chooses:
// mapping pays for arrays that are filled whole, the heap for small ones.
template <typename T> LargeArray<T> MakeLargeArray(std::size_t count, bool mapped) {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
    if (count > static_cast<std::size_t>(-1) / sizeof(T) / 2)
        throw std::bad_array_new_length();
    const std::size_t bytes = count * sizeof(T);
    if (mapped)
        return LargeArray<T>(static_cast<T*>(MapLarge(bytes)), LargeDeleter{MappedLength(bytes)});
    return LargeArray<T>(static_cast<T*>(::operator new(bytes == 0 ? 1 : bytes)), LargeDeleter{});
}

// The bytes an array occupies: its mapping, or the count it was made with on the heap.
template <typename T>
std::size_t LargeFootprint(const LargeArray<T>& array, std::size_t count) noexcept {
    return array.get_deleter().Mapped != 0 ? array.get_deleter().Mapped : count * sizeof(T);
}

// Cuts a mapped array down to the pages its first count Ts lie in, in place (the rest goes
// back to the system); false, changing nothing, for a heap array.
bool ShrinkMapped(void* memory, LargeDeleter& deleter, std::size_t bytes) noexcept;

template <typename T> bool ShrinkLargeArray(LargeArray<T>& array, std::size_t count) noexcept {
    return ShrinkMapped(array.get(), array.get_deleter(), count * sizeof(T));
}

// An allocator for standard containers: mapped from LargeMemoryFrom bytes on, else the heap.
template <typename T> struct LargeAllocator {
    using value_type = T;

    LargeAllocator() = default;
    template <typename U>
    LargeAllocator(const LargeAllocator<U>&) noexcept {} // NOLINT(google-explicit-constructor)

    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T) / 2)
            throw std::bad_array_new_length();
        const std::size_t bytes = n * sizeof(T);
        return static_cast<T*>(bytes >= LargeMemoryFrom ? MapLarge(bytes) : ::operator new(bytes));
    }
    void deallocate(T* p, std::size_t n) noexcept {
        const std::size_t bytes = n * sizeof(T);
        if (bytes >= LargeMemoryFrom)
            UnmapLarge(p, MappedLength(bytes));
        else
            ::operator delete(p);
    }

    friend bool operator==(const LargeAllocator&, const LargeAllocator&) noexcept { return true; }
};

} // namespace snipcase
