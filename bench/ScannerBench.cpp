// Scanner throughput on generated category files, against a plain sequential read of the
// same file (the floor any scanner pays) and the literal one-read-per-line rule.

#include "CategoryGenerator.h"
#include "core/store/CategoryScanner.h"
#include "core/store/LockedFile.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

const std::filesystem::path& BenchFile(std::int64_t size) {
    static std::filesystem::path path;
    static std::int64_t madeFor = -1;
    if (madeFor != size) {
        if (madeFor < 0)
            std::atexit([] { std::filesystem::remove(path); });
        path = std::filesystem::temp_directory_path() /
               ("snipcase-bench-" + std::to_string(::getpid()) + ".log");
        const std::string bytes =
            snipcase::bench::CategoryGenerator(7).Generate(static_cast<std::uint64_t>(size));
        std::ofstream(path, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        madeFor = size;
    }
    return path;
}

void BM_ScanCategoryFile(benchmark::State& state) {
    const auto& path = BenchFile(state.range(0));
    for (auto _ : state) {
        const snipcase::ScanResult scan = snipcase::ScanCategoryFile(path);
        benchmark::DoNotOptimize(scan.Records.size());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// The same on one thread: a large file's parts scanned one after the other.
void BM_ScanCategoryFileOneThread(benchmark::State& state) {
    const auto& path = BenchFile(state.range(0));
    for (auto _ : state) {
        const snipcase::ScanResult scan = snipcase::ScanCategoryFile(path, {}, {16 << 20, 1});
        benchmark::DoNotOptimize(scan.Records.size());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// What the index holds per record beyond the header texts' own bytes (Date and Time counted
// among them): the entry, its level-0 index and the unused ends of blocks and chunks.
void BM_IndexMemory(benchmark::State& state) {
    const auto& path = BenchFile(state.range(0));
    std::size_t records = 0, overhead = 0, texts = 0;
    for (auto _ : state) {
        const snipcase::ScanResult scan = snipcase::ScanCategoryFile(path);
        texts = 0;
        for (const snipcase::ReportRecordView r : scan.Records)
            texts +=
                r.Date.size() + r.Time.size() + r.Subject.size() + r.Window.size() + r.URL.size();
        records = scan.Records.size();
        overhead =
            scan.Records.MemoryBytes() + scan.Level0.capacity() * sizeof(std::size_t) - texts;
    }
    state.counters["records"] = static_cast<double>(records);
    state.counters["text_bytes_per_record"] = static_cast<double>(texts) / records;
    state.counters["other_bytes_per_record"] = static_cast<double>(overhead) / records;
}

// Reference: read the whole file in 1 MiB blocks and count CRs.
void BM_ReadAndCountCr(benchmark::State& state) {
    const auto& path = BenchFile(state.range(0));
    std::vector<char> buffer(1 << 20);
    for (auto _ : state) {
        auto file = snipcase::LockedFile::Open(path, snipcase::OpenMode::Read);
        std::int64_t offset = 0;
        std::size_t crs = 0;
        for (std::int64_t n; (n = file->ReadAt(offset, buffer)) > 0; offset += n) {
            for (const char *p = buffer.data(), *end = p + n;
                 (p = static_cast<const char*>(std::memchr(p, '\r', end - p))) != nullptr; ++p)
                ++crs;
        }
        benchmark::DoNotOptimize(crs);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// The rule as worded: one 4000-byte pread per line.
void BM_LiteralLineRule(benchmark::State& state) {
    const auto& path = BenchFile(state.range(0));
    char buffer[4000];
    for (auto _ : state) {
        auto file = snipcase::LockedFile::Open(path, snipcase::OpenMode::Read);
        std::int64_t s = 0;
        for (ssize_t n; (n = ::pread(file->Descriptor(), buffer, sizeof buffer, s)) > 0;) {
            const void* cr =
                std::memchr(buffer, '\r', static_cast<std::size_t>(std::min<ssize_t>(n, 3999)));
            if (cr == nullptr) {
                s += n;
                continue;
            }
            const auto i = static_cast<const char*>(cr) - buffer;
            s += (i + 1 < n && buffer[i + 1] == '\n') ? i + 2 : i + 1;
        }
        benchmark::DoNotOptimize(s);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_ScanCategoryFile)->Arg(1 << 20)->Arg(64 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanCategoryFileOneThread)->Arg(64 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexMemory)
    ->Arg(64 << 10)
    ->Arg(1 << 20)
    ->Arg(64 << 20)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndCountCr)->Arg(1 << 20)->Arg(64 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiteralLineRule)->Arg(1 << 20)->Arg(64 << 20)->Unit(benchmark::kMillisecond);
