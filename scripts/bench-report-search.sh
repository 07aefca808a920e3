#!/usr/bin/env bash
# The memo list window's search and narrowing, timed from the search dialog's OK to the grid's
# next paint (Qt's offscreen platform), against `snipcase-cli grep --count` with the same
# keyword and precision on the same file, in the same run.
#   scripts/bench-report-search.sh [RECORDS]      (default 1000000 records, about 320 MB)
# Goal: each within 1.2x the command line count.
set -euo pipefail
cd "$(dirname "$0")/.."
records=${1:-1000000}
runs=5
build=${SNIPCASE_BENCH_BUILD_DIR:-build/bench-report}
command -v hyperfine >/dev/null || { echo "hyperfine is needed (apt-get install hyperfine)"; exit 1; }

if [[ -z ${SNIPCASE_BENCH_BUILD_DIR:-} ]]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSNIPCASE_TESTS=OFF \
        -DSNIPCASE_BENCH=ON >/dev/null
fi
cmake --build "$build" --parallel 2 --target snipcase-cli snipcase-generate-category \
    snipcase-report-search-timing >/dev/null
cli=$(realpath "$build/bin/snipcase-cli")
gen=$(realpath "$build/bench/snipcase-generate-category")
timing=$(realpath "$build/bench/snipcase-report-search-timing")

# The generated file is kept in the build directory and reused by later runs.
master="$build/bench-category-${records}-memos.Log"
if [[ ! -f $master ]]; then
    echo "Generating a category of $records live memos..."
    # Bodies of at most 3 lines, as the memo list benchmark uses: a few hundred MB.
    "$gen" --memos "$master.part" "$records" 1 3
    mv "$master.part" "$master"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/Logs"
ln "$master" "$work/Logs/bench.Log" 2>/dev/null || cp "$master" "$work/Logs/bench.Log"
L="$work/Logs"
echo "File: $(stat -c %s "$L/bench.Log") bytes, $("$cli" --dir "$L" count bench) live records"

keyword=クリップボード
narrow=メモ
precision=2
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
for _ in $(seq "$runs"); do
    "$timing" "$L" bench "$keyword" "$precision" "$narrow" 2>/dev/null
done >"$work/window.txt"
"$cli" --dir "$L" grep --count --precision "$precision" bench "$narrow" >/dev/null # warm
hyperfine --warmup 2 --runs 7 --output=pipe --export-json "$work/grep.json" \
    "$cli --dir $L grep --count --precision $precision bench $keyword" >/dev/null

python3 - "$work/window.txt" "$work/grep.json" <<'PY'
import json, statistics, sys
values = {"search_ms": [], "narrow_ms": []}
for line in open(sys.argv[1]):
    for field in line.split():
        key, _, value = field.partition("=")
        if key in values:
            values[key].append(float(value))
reference = json.load(open(sys.argv[2]))["results"][0]["mean"] * 1000
for key, name in (("search_ms", "search (OK to paint)"), ("narrow_ms", "narrowing (OK to paint)")):
    ms = statistics.median(values[key])
    ratio = ms / reference
    verdict = "ok" if ratio <= 1.2 else "OVER"
    print(f"{name:<26} {ms:8.1f} ms  grep --count {reference:8.1f} ms  ratio {ratio:5.2f}"
          f"  target <= 1.2  {verdict}")
PY
