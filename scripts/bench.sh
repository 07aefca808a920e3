#!/usr/bin/env bash
# Whole-command benchmarks: each Snipcase command is timed (warm cache) against a reference
# command on the same file in the same run, and reported as a ratio. The references are GNU
# grep, cp, iconv and, when it is installed, ripgrep (rg; its rows are skipped without it).
#   scripts/bench.sh [SIZE_MB]          (default 200)
#   scripts/bench.sh --report [N_MEMOS] the memo list window instead (scripts/bench-report.sh)
#   scripts/bench.sh --clipboard        huge clipboard texts in the resident program
#                                       (scripts/bench-clipboard.sh)
# SNIPCASE_BENCH_ONLY=TEXT runs only the comparisons whose name holds TEXT (e.g. compact).
# A category file of SIZE_MB is generated once per run in a temporary directory. To add a
# comparison, add one `pair` line in the table at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ ${1:-} == --clipboard ]]; then
    shift
    exec scripts/bench-clipboard.sh "$@"
fi
if [[ ${1:-} == --report ]]; then
    shift
    exec scripts/bench-report.sh "$@"
fi
size_mb=${1:-200}
build=${SNIPCASE_BENCH_BUILD_DIR:-build/bench}
command -v hyperfine >/dev/null || { echo "hyperfine is needed (apt-get install hyperfine)"; exit 1; }

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSNIPCASE_TESTS=OFF \
    -DSNIPCASE_BENCH=ON -DSNIPCASE_CORE_ONLY=ON >/dev/null
targets=(snipcase-cli snipcase-generate-category)
# The core benchmarks (Google Benchmark) when the library is installed: the index's bytes.
grep -q '^core_bench:' <(ninja -C "$build" -t targets all 2>/dev/null) && targets+=(core_bench)
cmake --build "$build" --target "${targets[@]}" >/dev/null
cli=$(realpath "$build/bin/snipcase-cli")
gen=$(realpath "$build/bench/snipcase-generate-category")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/Logs"
file="$work/Logs/bench.Log"

# The seedable generator of realistic CP932 category files (Japanese and ASCII memos, about
# one record in ten deleted).
generate() {
    "$gen" "$1" "$2" 1
}

# The generated file is kept in the build directory and reused by later runs.
master="$build/bench-category-${size_mb}MB.Log"
if [[ ! -f $master ]]; then
    echo "Generating a ${size_mb} MB category file..."
    generate "$master.part" $((size_mb * 1024 * 1024))
    mv "$master.part" "$master"
fi
cp "$master" "$file"
bytes=$(stat -c %s "$file")
# The compaction is timed on a fresh copy of the generated file before every run, so that each
# run drops the same deleted records; the other commands read the compacted file.
dirty="$work/Logs/dirty.Log"
"$cli" --dir "$work/Logs" compact bench >/dev/null
echo "File: $bytes bytes, $("$cli" --dir "$work/Logs" count bench) live records"

mean() { # mean seconds of a hyperfine JSON export
    python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["results"][0]["mean"])' "$1"
}

# pair NAME TARGET_RATIO COMMAND REFERENCE [PREPARE]: times both (warm cache) and prints the
# ratio; PREPARE runs untimed before every run of either.
pair() {
    local name=$1 target=$2 cmd=$3 ref=$4 prepare=${5:-}
    [[ $name == *"${SNIPCASE_BENCH_ONLY:-}"* ]] || return 0
    # Output goes through a pipe: GNU grep stops at the first match when it writes to /dev/null.
    local opts=(--warmup 2 --runs 7 --output=pipe --ignore-failure)
    [[ -n $prepare ]] && opts+=(--prepare "$prepare")
    hyperfine "${opts[@]}" --export-json "$work/a.json" "$cmd" >/dev/null
    hyperfine "${opts[@]}" --export-json "$work/b.json" "$ref" >/dev/null
    local a b
    a=$(mean "$work/a.json")
    b=$(mean "$work/b.json")
    python3 -c 'import sys
n,t,a,b=sys.argv[1],float(sys.argv[2]),float(sys.argv[3]),float(sys.argv[4])
r=a/b
v="ok" if r<=t else "OVER"
print(f"{n:<26} {a*1000:8.1f} ms  reference {b*1000:8.1f} ms  ratio {r:5.2f}  target <= {t:g}  {v}")' \
        "$name" "$target" "$a" "$b"
}

# peak NAME TARGET_RATIO COMMAND: the peak resident set of one run against the file size.
peak() {
    local name=$1 target=$2 cmd=$3 kb
    [[ $name == *"${SNIPCASE_BENCH_ONLY:-}"* ]] || return 0
    kb=$(/usr/bin/time -v bash -c "$cmd >/dev/null" 2>&1 | awk -F: '/Maximum resident/ {print $2+0}')
    python3 -c 'import sys
n,t,kb,size=sys.argv[1],float(sys.argv[2]),int(sys.argv[3]),int(sys.argv[4])
r=kb*1024/size
v="ok" if r<=t else "OVER"
print(f"{n:<26} peak RSS {kb/1024:7.1f} MB  file {size/1048576:7.1f} MB  ratio {r:5.2f}  target <= {t:g}  {v}")' \
        "$name" "$target" "$kb" "$bytes"
}

L="$work/Logs"
# ripgrep is the faster reference where it is installed; without it those rows are skipped.
if command -v rg >/dev/null; then
    rg=$(command -v rg)
    echo "ripgrep: $("$rg" --version | head -n 1)"
else
    rg=""
    echo "ripgrep not installed: the comparisons against rg are skipped (apt-get install ripgrep)"
fi
# rg_pair NAME TARGET_RATIO COMMAND RG_ARGUMENTS: pair against ripgrep, when it is installed.
rg_pair() {
    [[ -n $rg ]] || return 0
    pair "$1" "$2" "$3" "$rg $4"
}
pair "count vs grep -c -F" 2 "$cli --dir $L count bench" "grep -c -F 'HEaDER ' $file"
rg_pair "count vs rg -c -F" 1 "$cli --dir $L count bench" "-c -F 'HEaDER ' $file"
# Compaction of the generated file (about one record in ten deleted) against a copy of it.
fresh="cp $master $dirty && sync $dirty"
echo "Compaction input: $(stat -c %s "$master") bytes, $("$cli" --dir "$L" count bench) records kept"
pair "compact vs cp" 1.5 "$cli --dir $L compact dirty" "cp $dirty $work/copy" "$fresh"
pair "compact vs cp + fsync" 1.2 "$cli --dir $L compact dirty" \
    "bash -c 'cp $dirty $work/copy && sync $work/copy'" "$fresh"
# The same with the copy renamed over the file, as the compaction replaces it: the kernel then
# frees the replaced file's blocks and cached pages (about 0.1 s for 200 MB), which the
# compaction pays when it closes the file it read and cp + fsync never does.
pair "compact vs cp + fsync + mv" 1.2 "$cli --dir $L compact dirty" \
    "bash -c 'cp $dirty $work/copy && sync $work/copy && mv $work/copy $dirty'" "$fresh"
peak "count" 0.5 "$cli --dir $L count bench"
# list builds the memo list's record index (header fields and offsets of every record) and
# prints it; grep searches through the same index.
pair "list vs count" 3 "$cli --dir $L list bench" "$cli --dir $L count bench"
# show builds the same index as the memo list window's open (every record's header fields,
# offsets and digest, sorted and numbered) and prints one memo: the window's scan without the
# window (scripts/bench.sh --report times the window itself).
pair "index (show) vs count" 2 "$cli --dir $L show bench 1" "$cli --dir $L count bench"
peak "list" 0.35 "$cli --dir $L list bench"
peak "grep (index)" 0.35 "$cli --dir $L grep bench fox"
if [[ -x $build/bench/core_bench ]]; then
    "$build/bench/core_bench" --benchmark_filter='BM_IndexMemory' --benchmark_format=json \
        2>/dev/null | python3 -c 'import json,sys
for b in json.load(sys.stdin)["benchmarks"]:
    o, t = b["other_bytes_per_record"], b["text_bytes_per_record"]
    name = "index, " + str(int(b["name"].split("/")[1]) // 1024) + " KB file"
    print(f"{name:<26} {o:6.1f} bytes a record + header texts {t:.1f}  target <= 64  "
          + ("ok" if o <= 64 else "OVER"))' || echo "BM_IndexMemory failed"
else
    echo "index bytes a record: core_bench not built (Google Benchmark missing)"
fi

# merge of a conflict copy: the category is the generated file, its copy the same file with
# about 1 MB of other memos at its end (as another machine appends them), both restored before
# each run; the reference counts the two files as two categories.
"$gen" "$work/theirs.part" $((1024 * 1024)) 2
cat "$master" "$work/theirs.part" >"$work/copy.bin"
cp "$master" "$L/one.Log"
cp "$work/copy.bin" "$L/two.Log"
conflict="$L/merging.sync-conflict-20261215-101010-ABCDEFG.Log"
pair "merge vs count of both" 3 "$cli --dir $L merge merging" \
    "bash -c '$cli --dir $L count one && $cli --dir $L count two'" \
    "rm -rf $L/merged && cp $master $L/merging.Log && cp $work/copy.bin $conflict"
rm -rf "$L/merged" "$L/merging.Log" "$conflict" "$L/one.Log" "$L/two.Log" "$work/copy.bin"

# The memo search against GNU grep. hyperfine takes UTF-8 command lines only, so grep reads
# the CP932 keyword from a file.
s="$cli --dir $L grep --count"
g="env LC_ALL=C grep -c -i -F"
printf 'クリップボード' | iconv -f UTF-8 -t CP932 >"$work/jp.txt"
pair "grep -p1 memo" 2 "$s --precision 1 bench memo" "$g memo $file"
# ripgrep cannot match width-blind Japanese: its case-blind literal scan is the nearest job.
rg_pair "grep -p1 memo vs rg -i" 1 "$s --precision 1 bench memo" "-c -i -F memo $file"
rg_pair "grep -p2 クリップボード vs rg -i" 1.2 "$s --precision 2 bench クリップボード" \
    "-c -i -F memo $file"
pair "grep -p2 memo" 3 "$s --precision 2 bench memo" "$g memo $file"
pair "grep -p2 クリップボード" 3 "$s --precision 2 bench クリップボード" "$g -f $work/jp.txt $file"
pair "grep -p4 memo" 4 "$s --precision 4 bench memo" "$g memo $file"
pair "grep -p4 クリップボード" 4 "$s --precision 4 bench クリップボード" "$g -f $work/jp.txt $file"

# add of a 50 MB memo: standard input read and converted from UTF-8 to CP932 block by block,
# against iconv converting the same text (both write the CP932 text out). The text is the
# generated category file's own memos in UTF-8; the category is emptied before each add.
# (iconv stops at the cut character at the end and the last head closes the pipe early.)
{ head -c $((60 * 1024 * 1024)) "$master" | iconv -f CP932 -t UTF-8 -c |
    head -c $((50 * 1024 * 1024)) >"$work/memo.txt"; } || true
"$cli" --dir "$L" new memo
pair "add 50 MB vs iconv" 3 "$cli --dir $L add memo --subject big < $work/memo.txt" \
    "iconv -f UTF-8 -t CP932 $work/memo.txt" ": > $L/memo.Log"
rm -f "$L/memo.Log"

# Concurrent writers: two shell loops of N `add --wait 60` runs each on one category (no
# compaction between them), then the check that all 2N memos are there once and whole.
n_writers=${SNIPCASE_BENCH_WRITERS:-5000}
if hyperfine --runs 1 --export-json "$work/c.json" \
    "bash tests/cli/concurrent-add.sh $cli $n_writers 0" >/dev/null; then
    python3 -c 'import sys
n,s=int(sys.argv[1]),float(sys.argv[2])
name=f"add --wait, 2 x {n}"
print(f"{name:<26} {s:8.1f} s  {s/(2*n)*1000:6.2f} ms per memo  {2*n} records, each once and whole: ok")' \
        "$n_writers" "$(mean "$work/c.json")"
else
    echo "add --wait, 2 x $n_writers: the record check FAILED (run tests/cli/concurrent-add.sh to see why)"
fi
