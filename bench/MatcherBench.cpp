// The matcher alone: bytes of memo text searched per second, per precision and keyword.
// The texts are whole generated records (header line included), searched one by one as the
// memo search does.
#include "CategoryGenerator.h"
#include "core/search/Matcher.h"
#include "core/text/Cp932.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

const std::vector<std::string>& Records() {
    static const std::vector<std::string> records = [] {
        snipcase::bench::CategoryGenerator generator(7);
        std::vector<std::string> out;
        std::size_t total = 0;
        while (total < (std::size_t{8} << 20)) {
            out.push_back(generator.NextRecord());
            total += out.back().size();
        }
        return out;
    }();
    return records;
}

void SearchRecords(benchmark::State& state, const std::string& keywordUtf8) {
    const snipcase::PreparedKeyword keyword(
        snipcase::Utf8ToCp932(keywordUtf8),
        snipcase::SwitchesForPrecision(static_cast<int>(state.range(0))));
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::size_t hits = 0;
        for (const std::string& record : Records()) {
            hits += keyword.Find(record).found;
            bytes += record.size();
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void AsciiKeyword(benchmark::State& state) {
    SearchRecords(state, "memo");
}
void JapaneseKeyword(benchmark::State& state) {
    SearchRecords(state, "クリップボード");
}
void FrequentFirstCharacter(benchmark::State& state) {
    SearchRecords(state, "のメモでした");
}

} // namespace

BENCHMARK(AsciiKeyword)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(JapaneseKeyword)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(FrequentFirstCharacter)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
