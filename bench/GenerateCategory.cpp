// Writes a realistic category file for benchmarks and timing scripts.
//   snipcase-generate-category OUTPUT SIZE_BYTES [SEED]
// The same size and seed always give the same bytes.

#include "CategoryGenerator.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: %s OUTPUT SIZE_BYTES [SEED]\n", argv[0]);
        return 2;
    }
    const std::uint64_t size = std::strtoull(argv[2], nullptr, 10);
    const auto seed =
        static_cast<std::uint32_t>(argc == 4 ? std::strtoul(argv[3], nullptr, 10) : 1);
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    if (!out) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    snipcase::bench::CategoryGenerator generator(seed);
    std::uint64_t written = 0;
    while (written < size) {
        const std::string record = generator.NextRecord();
        out.write(record.data(), static_cast<std::streamsize>(record.size()));
        written += record.size();
    }
    out.close();
    if (!out) {
        std::fprintf(stderr, "write to %s failed\n", argv[1]);
        return 1;
    }
    return 0;
}
