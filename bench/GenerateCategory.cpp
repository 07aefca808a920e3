// Writes a realistic category file for benchmarks and timing scripts.
//   snipcase-generate-category OUTPUT SIZE_BYTES [SEED]
//   snipcase-generate-category --memos OUTPUT LIVE_RECORDS [SEED [MAX_BODY_LINES]]
// The first writes records until the file reaches SIZE_BYTES, the second until it holds
// LIVE_RECORDS records that are not deleted, with bodies of 1 to MAX_BODY_LINES lines
// (default 20). The same arguments always give the same bytes.

#include "CategoryGenerator.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

int main(int argc, char** argv) {
    const char* program = argv[0];
    const bool byMemos = argc > 1 && std::strcmp(argv[1], "--memos") == 0;
    if (byMemos) {
        --argc;
        ++argv;
    }
    if (argc < 3 || argc > (byMemos ? 5 : 4)) {
        std::fprintf(stderr,
                     "usage: %s OUTPUT SIZE_BYTES [SEED]\n"
                     "       %s --memos OUTPUT LIVE_RECORDS [SEED [MAX_BODY_LINES]]\n",
                     program, program);
        return 2;
    }
    const std::uint64_t size = std::strtoull(argv[2], nullptr, 10);
    const auto seed =
        static_cast<std::uint32_t>(argc >= 4 ? std::strtoul(argv[3], nullptr, 10) : 1);
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    if (!out) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    const auto maxBodyLines =
        static_cast<unsigned>(argc == 5 ? std::strtoul(argv[4], nullptr, 10) : 20);
    if (maxBodyLines == 0) {
        std::fprintf(stderr, "MAX_BODY_LINES must be at least 1\n");
        return 2;
    }
    snipcase::bench::CategoryGenerator generator(seed, maxBodyLines);
    std::uint64_t written = 0;
    std::uint64_t live = 0;
    while (byMemos ? live < size : written < size) {
        const std::string record = generator.NextRecord();
        out.write(record.data(), static_cast<std::streamsize>(record.size()));
        written += record.size();
        if (record[0] != snipcase::DeletedMarkerByte)
            ++live;
    }
    out.close();
    if (!out) {
        std::fprintf(stderr, "write to %s failed\n", argv[1]);
        return 1;
    }
    return 0;
}
