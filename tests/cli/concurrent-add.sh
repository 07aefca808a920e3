#!/usr/bin/env bash
# Two scripts append to one category at once, each N times with `add --wait`, while a third
# compacts it C times (every compaction renames a new file over the category file, so a
# waiting writer must open the path again). Every memo must be there exactly once, whole, and
# the file must hold nothing but those records.
#   concurrent-add.sh SNIPCASE_CLI [N [C]]     (N = 500, C = N / 10 by default)
set -euo pipefail
cli=$1
n=${2:-500}
compactions=${3:-$((n / 10))}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
logs=$work/Logs
mkdir "$logs"
"$cli" --dir "$logs" new race

writer() { # writer NAME: N memos of two lines, the subject naming the writer and the memo
    local i
    for ((i = 0; i < n; i++)); do
        printf '%s %d first\n%s %d second\n' "$1" "$i" "$1" "$i" |
            "$cli" --dir "$logs" add race --wait 60 --subject "$1 $i" || return 1
    done
}
compactor() {
    local i
    for ((i = 0; i < compactions; i++)); do
        "$cli" --dir "$logs" compact race --wait 60 >/dev/null || return 1
    done
}

writer A &
a=$!
writer B &
b=$!
compactor &
c=$!
status=0
wait "$a" || { echo "writer A failed"; status=1; }
wait "$b" || { echo "writer B failed"; status=1; }
wait "$c" || { echo "compactor failed"; status=1; }
((status == 0)) || exit 1

file=$(find "$logs" -name 'race.*')
count=$("$cli" --dir "$logs" count race)
[[ $count == $((2 * n)) ]] || { echo "count says $count records, expected $((2 * n))"; exit 1; }
[[ $(find "$logs" -type f | wc -l) == 1 ]] || { echo "left over:"; ls -la "$logs"; exit 1; }

# The record index: the records, sorted by offset, cover the file from its first byte to its
# last with nothing between them, and the subjects are every writer's 0..N-1 once.
"$cli" --dir "$logs" list race | sort -t $'\t' -k7,7n | awk -F '\t' -v size="$(stat -c %s "$file")" '
    { if ($7 != end) { print "gap or overlap before record at " $7; bad = 1 }
      end = $9; if (seen[$4]++) { print "twice: " $4; bad = 1 } }
    END { if (end != size) { print "file ends at " size ", records at " end; bad = 1 }
          exit bad }'
expected=$( (for ((i = 0; i < n; i++)); do echo "A $i"; echo "B $i"; done) | sort)
[[ $("$cli" --dir "$logs" list race | cut -f4 | sort) == "$expected" ]] ||
    { echo "the subjects are not every memo once"; exit 1; }

# Every record, byte for byte: its header fields and its two lines, then the closing line.
LC_ALL=C awk 'BEGIN { RS = "!HEaDER "; bad = 0 }
    NR == 1 { if ($0 != "") { print "bytes before the first record"; bad = 1 }; next }
    { k = split($0, line, "\r\n"); split(line[1], f, "\t"); s = f[3]
      if (k != 5 || f[1] !~ /^[0-9][0-9]\/[0-9][0-9]\/[0-9][0-9]$/ ||
          f[2] !~ /^[0-9][0-9]:[0-9][0-9]:[0-9][0-9]$/ || f[4] != "" || f[5] != "" ||
          line[2] != s " first" || line[3] != s " second" || line[4] != "" || line[5] != "") {
          print "torn record " NR - 1 ": " s; bad = 1 } }
    END { if (NR - 1 != expect) { print NR - 1 " records in the file"; bad = 1 }; exit bad }' \
    expect=$((2 * n)) "$file"
echo "$((2 * n)) records, every one whole"
