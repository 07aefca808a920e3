#!/usr/bin/env bash
# The second build: clang++ with AddressSanitizer and UndefinedBehaviorSanitizer. It builds only
# what the core, CLI, desktop-layer and window tests and the fuzz targets need, runs those tests,
# then runs each fuzz target for a short while on a copy of its seed corpus (fuzz/corpus/).
#   scripts/sanitize.sh [BUILD_DIR]     (default build/sanitize)
# SNIPCASE_FUZZ_SECONDS sets the time per fuzz target (default 30).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/sanitize}
seconds=${SNIPCASE_FUZZ_SECONDS:-30}
compiler=clang++-14

# The compiler and its sanitizer and libFuzzer runtimes (libclang-rt-14-dev) must be there.
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' \
    >"$probe/probe.cpp"
if ! command -v "$compiler" >/dev/null ||
    ! "$compiler" -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" \
        >/dev/null 2>&1; then
    what="$compiler with its sanitizer and libFuzzer runtimes (clang-14, libclang-rt-14-dev)"
    if [[ "${CI:-}" == true ]]; then
        echo "Sanitizer build: $what is missing" >&2
        exit 1
    fi
    echo "Sanitizer build skipped: $what is missing"
    exit 0
fi

# -O0 and line tables only: the sanitizers' reports still name file and line, and the build
# takes far less time than -O2 -g.
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O0 -gline-tables-only -DNDEBUG" -DSNIPCASE_WERROR=ON \
    -DSNIPCASE_SANITIZE=ON -DSNIPCASE_FUZZ=ON -DSNIPCASE_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)" \
    --target core_tests cli_tests platform_tests ui_tests fuzzers
built=$SECONDS

# A leak fails its test as any other report does (Qt's offscreen windows leave none behind).
export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure --timeout 300 --parallel "$(nproc)" \
    -L '^(core|cli|platform|ui)$'
tested=$SECONDS

# Each fuzz target on its own copy of the seed corpus (the run adds to the copy, never to
# fuzz/corpus), two at a time; a crash, a leak or a hang of 20 s fails the step.
fuzzers=()
for f in fuzz/*Fuzz.cpp; do fuzzers+=("$(basename "${f%.cpp}")"); done
work="$build/fuzz-run"
rm -rf "$work"
mkdir -p "$work"
RunFuzzer() {
    local name=$1
    cp -r "fuzz/corpus/$name" "$work/$name.corpus"
    "$build/fuzz/$name" -max_total_time="$seconds" -timeout=20 -max_len=65536 \
        -print_final_stats=1 -artifact_prefix="$work/$name-" "$work/$name.corpus" \
        >"$work/$name.log" 2>&1
}
Report() {
    local name=$1 status=$2
    local runs
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$name.log")
    if ((status == 0)); then
        echo "Fuzz $name: ${runs:-?} runs in ${seconds}s, no failure"
    else
        tail -n 40 "$work/$name.log"
        echo "Fuzz $name FAILED (exit $status); log $work/$name.log, input $work/$name-*" >&2
    fi
}
failed=0
for ((i = 0; i < ${#fuzzers[@]}; i += 2)); do
    pids=()
    for name in "${fuzzers[@]:i:2}"; do
        RunFuzzer "$name" &
        pids+=($!)
    done
    j=0
    for name in "${fuzzers[@]:i:2}"; do
        status=0
        wait "${pids[j]}" || status=$?
        Report "$name" "$status"
        ((status == 0)) || failed=1
        j=$((j + 1))
    done
done
echo "Sanitizer step: build $((built))s, tests $((tested - built))s, fuzzing $((SECONDS - tested))s"
exit "$failed"
