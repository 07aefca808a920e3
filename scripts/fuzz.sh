#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS (default 60).
#   scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
seconds=${1:-60}
shift || true
build=build/fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSNIPCASE_FUZZ=ON -DSNIPCASE_TESTS=OFF -DSNIPCASE_BENCH=OFF -DSNIPCASE_CORE_ONLY=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)"
targets=("$@")
if ((${#targets[@]} == 0)); then
    for f in fuzz/*Fuzz.cpp; do targets+=("$(basename "${f%.cpp}")"); done
fi
for t in "${targets[@]}"; do
    # New inputs go to the first folder; the seeds kept in the repository are only read.
    corpus="$build/corpus/$t"
    mkdir -p "$corpus"
    echo "== $t for ${seconds}s"
    log="$build/$t.log"
    # The fuzzer's own exit status decides; the filtered log is only for reading.
    status=0
    "$build/fuzz/$t" -max_total_time="$seconds" -max_len=65536 -print_final_stats=1 \
        -artifact_prefix="$build/$t-" "$corpus" "fuzz/corpus/$t" >"$log" 2>&1 || status=$?
    grep -E 'stat::number_of_executed_units|ERROR|SUMMARY|Done' "$log" || true
    ((status == 0)) || { echo "$t FAILED (exit $status, log $log)"; exit 1; }
done
