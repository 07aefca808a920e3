// Writes a realistic category file for benchmarks and timing scripts.
//   snipcase-generate-category OUTPUT SIZE_BYTES [SEED]
//   snipcase-generate-category OUTPUT --records COUNT [SEED]
// The same size (or count) and seed always give the same bytes.

#include "CategoryGenerator.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string_view>

int main(int argc, char** argv) {
    const bool byCount = argc >= 4 && std::string_view(argv[2]) == "--records";
    const int first = byCount ? 3 : 2; // the size or count argument
    if (argc < first + 1 || argc > first + 2) {
        std::fprintf(stderr, "usage: %s OUTPUT SIZE_BYTES|--records COUNT [SEED]\n", argv[0]);
        return 2;
    }
    const std::uint64_t limit = std::strtoull(argv[first], nullptr, 10);
    const auto seed = static_cast<std::uint32_t>(
        argc == first + 2 ? std::strtoul(argv[first + 1], nullptr, 10) : 1);
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    if (!out) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    snipcase::bench::CategoryGenerator generator(seed);
    std::uint64_t written = 0;
    std::uint64_t records = 0;
    while ((byCount ? records : written) < limit) {
        const std::string record = generator.NextRecord();
        out.write(record.data(), static_cast<std::streamsize>(record.size()));
        written += record.size();
        ++records;
    }
    out.close();
    if (!out) {
        std::fprintf(stderr, "write to %s failed\n", argv[1]);
        return 1;
    }
    return 0;
}
