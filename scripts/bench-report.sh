#!/usr/bin/env bash
# The memo list window on a large category, offscreen, against `snipcase-cli count` on the
# same file in the same run:
#   scripts/bench-report.sh [N_MEMOS]      (default 1000000; also scripts/bench.sh --report)
# The category file (N_MEMOS live memos of 1 to 3 body lines, about one record in ten deleted
# besides: a few hundred MB for a million) is generated once into build/bench/ and reused. Figures (see bench/report/ReportWindowBench.cpp):
#   open    building the window to the end of its first grid paint showing row 1, median of
#           RUNS runs (default 5), against the mean of `count` (hyperfine, warm cache);
#   sort    a press on the subject header to the end of the next grid paint, under
#           ja_JP.UTF-8, against the open;
#   scroll  top to bottom a page at a time, each page painted, in one more run: the read calls
#           on the category file in that phase (strace, when installed) and the process's read
#           calls and bytes (/proc/self/io);
#   memory  the window's peak RSS against the file's size; the record index's bytes per
#           record (this file, and the core benchmark BM_IndexMemory).
set -euo pipefail
cd "$(dirname "$0")/.."
memos=${1:-1000000}
runs=${RUNS:-5}
build=${SNIPCASE_BENCH_REPORT_BUILD_DIR:-build/bench-report}
data=${SNIPCASE_BENCH_DATA_DIR:-build/bench}/report-${memos}
command -v hyperfine >/dev/null || { echo "hyperfine is needed (apt-get install hyperfine)"; exit 1; }
locale -a | grep -qix 'ja_JP.utf-\?8' || { echo "the ja_JP.UTF-8 locale is needed"; exit 1; }

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSNIPCASE_TESTS=OFF \
    -DSNIPCASE_BENCH=ON -DSNIPCASE_CORE_ONLY=OFF >/dev/null
targets=(snipcase-cli snipcase-generate-category snipcase-bench-report)
grep -q '^core_bench:' <(ninja -C "$build" -t targets all 2>/dev/null) && targets+=(core_bench)
cmake --build "$build" --target "${targets[@]}" >/dev/null
cli=$(realpath "$build/bin/snipcase-cli")
gen=$(realpath "$build/bench/snipcase-generate-category")
window=$(realpath "$build/bench/snipcase-bench-report")

file="$data/Logs/bench.Log"
if [[ ! -f $file ]]; then
    echo "Generating a category of $memos memos..."
    mkdir -p "$data/Logs"
    "$gen" --memos "$file.part" "$memos" 1 3
    mv "$file.part" "$file"
fi
bytes=$(stat -c %s "$file")
L="$data/Logs"
echo "File: $file, $bytes bytes, $("$cli" --dir "$L" count bench) live records"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# count, warm cache.
hyperfine --warmup 2 --runs 7 --output=pipe --export-json "$work/count.json" \
    "$cli --dir $L count bench" >/dev/null
count_s=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["results"][0]["mean"])' \
    "$work/count.json")

# The window, RUNS times, each a first opening (fresh settings file): open, sort, memory.
# run_window OUTPUT [ARGS...]: ARGS come after the window's own (--scroll).
run_window() {
    local out=$1
    shift
    rm -f "$work/snipcase.ini"
    env QT_QPA_PLATFORM=offscreen LC_ALL=ja_JP.UTF-8 $tracer "$window" "$L" bench.Log \
        "$work/snipcase.ini" "$@" >"$out" 2>"$out.err" || { cat "$out.err"; exit 1; }
}
tracer=""
for i in $(seq "$runs"); do
    echo "Window run $i of $runs..."
    run_window "$work/run$i.txt"
done

# Once more with the scroll from top to bottom (every page painted, a couple of minutes for a
# million memos), under strace when installed: the read calls on the category file between
# the scroll markers.
echo "Scroll run..."
file_reads=-
open_reads=-
if command -v strace >/dev/null; then
    tracer="strace -f -y -o $work/trace -e trace=read,pread64,readv,preadv,preadv2,openat,write"
    # Stop only at the traced calls where strace can (the paints make many others).
    strace --seccomp-bpf -f -o /dev/null true 2>/dev/null && tracer+=" --seccomp-bpf"
fi
run_window "$work/scroll.txt" --scroll
if [[ -n $tracer ]]; then
    real=$(realpath "$file")
    # The same count before the scroll (the opening reads the file) shows the tracer sees them.
    read -r open_reads file_reads < <(awk -v f="<$real>" -v p="$real" '
        /write\(2(<[^>]*>)?, "scroll-begin/ {on = 1; seen = 1; next}
        /write\(2(<[^>]*>)?, "scroll-end/ {on = 0}
        /(read|pread64|readv|preadv|preadv2)\(/ && index($0, f) || /openat\(/ && index($0, p) {
            if (on) n++; else if (!seen) before++
        }
        END {print before + 0, n + 0}' "$work/trace")
fi

index_bench=""
if [[ -x $build/bench/core_bench ]]; then
    index_bench=$("$build/bench/core_bench" --benchmark_filter='BM_IndexMemory' \
        --benchmark_format=json 2>/dev/null || true)
fi

python3 - "$work" "$runs" "$count_s" "$bytes" "$file_reads" "$index_bench" "$open_reads" <<'EOF'
import json, statistics, sys
work, runs, count_s, size, file_reads, index_json, open_reads = sys.argv[1:8]
runs, count_ms, size = int(runs), float(count_s) * 1000, int(size)
def read(name):
    with open(f"{work}/{name}") as f:
        return {k: float(v) for k, v in (line.split() for line in f if line.strip())}
results = [read(f"run{i}.txt") for i in range(1, runs + 1)]
sc = read("scroll.txt")
med = lambda key: statistics.median(r[key] for r in results)
spread = lambda key: f"{min(r[key] for r in results):.0f}..{max(r[key] for r in results):.0f}"
rows = int(results[0]["rows"])
open_ms, sort_ms = med("open_ms"), med("sort_subject_ms")
peak_open = med("peak_rss_open_kb") * 1024
peak_end = med("peak_rss_end_kb") * 1024
def line(name, a, b, ref, target):
    r = a / b
    v = "ok" if r <= target else "OVER"
    print(f"{name:<30} {a:8.1f} ms  {ref} {b:8.1f} ms  ratio {r:5.2f}  target <= {target:g}  {v}")
print(f"Memos shown: {rows}; window runs: {runs} (medians; open {spread('open_ms')} ms, "
      f"sort {spread('sort_subject_ms')} ms)")
line("open vs count", open_ms, count_ms, "count", 2)
line("sort by subject vs open", sort_ms, open_ms, "open ", 2)
reads = ("not measured (no strace)" if file_reads == "-" else
         f"{file_reads} (before the scroll, opening: {open_reads})")
print(f"{'scroll top to bottom':<30} {sc['scroll_ms']:8.1f} ms  {int(sc['scroll_pages'])} pages "
      f"painted, {sc['scroll_ms'] / sc['scroll_pages']:.2f} ms a page (under the tracer), "
      f"reached the bottom: {'yes' if sc['scroll_at_bottom'] else 'NO'}")
print(f"{'':<30} reads of the category file: {reads}; all reads of the process: "
      f"{int(sc['scroll_read_calls'])} calls, {int(sc['scroll_read_bytes'])} bytes"
      f"  target 0 file reads  {'ok' if file_reads == '0' else ('OVER' if file_reads != '-' else '?')}")
print(f"{'window peak RSS after open':<30} {peak_open/1048576:8.1f} MB  file {size/1048576:8.1f} MB  "
      f"ratio {peak_open/size:5.2f}")
print(f"{'window peak RSS at the end':<30} {peak_end/1048576:8.1f} MB  file {size/1048576:8.1f} MB  "
      f"ratio {peak_end/size:5.2f}")
text, other, entry = (results[0][k] for k in
    ("index_text_bytes_per_record", "index_other_bytes_per_record", "level_entry_bytes"))
total = other + entry
# The level-0 entry counted at its size here; BM_IndexMemory counts the vector's capacity.
print(f"{'index per record (this file)':<30} {total:6.1f} bytes + header texts {text:.1f} bytes  "
      f"target <= 64  {'ok' if total <= 64 else 'OVER'}")
if index_json:
    for b in json.loads(index_json)["benchmarks"]:
        o, t = b["other_bytes_per_record"], b["text_bytes_per_record"]
        mb = int(b['name'].split('/')[1]) // 1048576
        print(f"{f'BM_IndexMemory ({mb} MB file)':<30} {o:6.1f} bytes + "
              f"header texts {t:.1f} bytes  target <= 64  {'ok' if o <= 64 else 'OVER'}")
EOF
