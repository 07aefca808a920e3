#include "core/store/LargeMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace snipcase;

namespace {

// The VmFlags line of the mapping of /proc/self/smaps that holds address.
std::string FlagsOfMappingAt(const void* address) {
    std::ifstream smaps("/proc/self/smaps");
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        std::uintptr_t from = 0, to = 0;
        char dash = 0;
        std::istringstream head(line);
        if (head >> std::hex >> from >> dash >> to && dash == '-' && line.find(':') > 20)
            inside = from <= at && at < to;
        else if (inside && line.rfind("VmFlags:", 0) == 0)
            return line;
    }
    return {};
}

} // namespace

// A mapped array starts on a 2 MiB boundary (only aligned ranges can be huge pages), is asked
// for huge pages where the kernel has them, holds what is written, and cut in place keeps its
// first bytes and occupies whole pages from then on.
TEST(StoreLargeMemory, MappedArraysAreAlignedAdvisedAndCutInPlace) {
    LargeArray<char> array = MakeLargeArray<char>(LargeMemoryUnit + 5, true);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(array.get()) % LargeMemoryUnit, 0u);
    EXPECT_EQ(LargeFootprint(array, LargeMemoryUnit + 5), 2 * LargeMemoryUnit);
    std::memset(array.get(), 'a', LargeMemoryUnit + 5);
    if (std::filesystem::exists("/sys/kernel/mm/transparent_hugepage/enabled")) {
        EXPECT_NE(FlagsOfMappingAt(array.get()).find(" hg"), std::string::npos)
            << FlagsOfMappingAt(array.get());
    }
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    ASSERT_TRUE(ShrinkLargeArray(array, page + 1));
    EXPECT_EQ(LargeFootprint(array, page + 1), 2 * page);
    EXPECT_EQ(array[0], 'a');
    EXPECT_EQ(array[page], 'a');
    ASSERT_TRUE(ShrinkLargeArray(array, 0)); // one page stays
    EXPECT_EQ(LargeFootprint(array, 0), page);
    EXPECT_EQ(array[0], 'a');

    LargeArray<int> heap = MakeLargeArray<int>(10, false);
    EXPECT_FALSE(ShrinkLargeArray(heap, 1));
    EXPECT_EQ(LargeFootprint(heap, 10), 10 * sizeof(int));
}

// A vector over the allocator keeps its elements while it grows from heap blocks into mapped
// ones and back when it is shrunk.
TEST(StoreLargeMemory, VectorsGrowAcrossTheMappedSize) {
    std::vector<std::uint64_t, LargeAllocator<std::uint64_t>> values;
    const std::size_t count = 3 * LargeMemoryUnit / sizeof(std::uint64_t);
    for (std::size_t i = 0; i < count; ++i)
        values.push_back(i * 7);
    values.resize(10);
    values.shrink_to_fit();
    values.push_back(1);
    for (std::size_t i = 0; i < 10; ++i)
        ASSERT_EQ(values[i], i * 7);
    EXPECT_EQ(values.back(), 1u);
}
