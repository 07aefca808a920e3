#!/usr/bin/env bash
# Whole-command timing of the memo search (warm cache) against GNU grep on the same generated
# category file in the same run, reported as ratios.
#   scripts/bench-search.sh [SIZE_MB]          (default 200)
set -euo pipefail
cd "$(dirname "$0")/.."
size_mb=${1:-200}
build=${SNIPCASE_BENCH_BUILD_DIR:-build/bench-search}
command -v hyperfine >/dev/null || { echo "hyperfine is needed (apt-get install hyperfine)"; exit 1; }

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSNIPCASE_TESTS=OFF \
    -DSNIPCASE_CORE_ONLY=ON >/dev/null
cmake --build "$build" --target snipcase-cli snipcase-generate-category -j2 >/dev/null
cli=$(realpath "$build/src/cli/snipcase-cli")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/Logs"
file="$work/Logs/bench.Log"
master="$build/bench-category-${size_mb}MB.Log"
if [[ ! -f $master ]]; then
    echo "Generating a ${size_mb} MB category file..."
    "$build/bench/snipcase-generate-category" "$master.part" $((size_mb * 1024 * 1024)) 1
    mv "$master.part" "$master"
fi
cp "$master" "$file"
echo "File: $(stat -c %s "$file") bytes"

mean() { python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["results"][0]["mean"])' "$1"; }

# pair NAME LIMIT COMMAND REFERENCE: times both and prints command / reference.
pair() {
    local name=$1 limit=$2 cmd=$3 ref=$4
    # Output goes through a pipe: GNU grep stops at the first match when it writes to /dev/null.
    local opts=(--warmup 2 --runs 7 --output=pipe --ignore-failure)
    hyperfine "${opts[@]}" --export-json "$work/a.json" "$cmd" >/dev/null
    hyperfine "${opts[@]}" --export-json "$work/b.json" "$ref" >/dev/null
    local a b
    a=$(mean "$work/a.json")
    b=$(mean "$work/b.json")
    python3 -c 'import sys
n,l,a,b=sys.argv[1],float(sys.argv[2]),float(sys.argv[3]),float(sys.argv[4])
print(f"{n:<40} {a*1000:8.1f} ms  grep {b*1000:8.1f} ms  ratio {a/b:5.2f} (limit {l:g})")' \
        "$name" "$limit" "$a" "$b"
}

s="$cli --dir $work/Logs grep --count"
g="env LC_ALL=C grep -c -i -F"
# hyperfine takes UTF-8 command lines only: grep reads the CP932 keyword from a file.
printf 'クリップボード' | iconv -f UTF-8 -t CP932 >"$work/jp.txt"
pair "grep --precision 1 memo" 2 "$s --precision 1 bench memo" "$g memo $file"
pair "grep --precision 2 memo" 3 "$s --precision 2 bench memo" "$g memo $file"
pair "grep --precision 2 クリップボード" 3 "$s --precision 2 bench クリップボード" "$g -f $work/jp.txt $file"
pair "grep --precision 4 memo" 4 "$s --precision 4 bench memo" "$g memo $file"
pair "grep --precision 4 クリップボード" 4 "$s --precision 4 bench クリップボード" "$g -f $work/jp.txt $file"
pair "scan only: grep with a blank keyword" 2 "$s --precision 1 bench ' '" "$g memo $file"
