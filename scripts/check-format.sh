#!/usr/bin/env bash
# Checks that every tracked *.cpp and *.h file is formatted as .clang-format says, with
# clang-format 14 (another version formats some constructs differently). Lists the files that
# differ and fails; `clang-format-14 -i FILE...` fixes them.
set -euo pipefail
cd "$(dirname "$0")/.."

tool=$(command -v clang-format-14 || true)
if [[ -z "$tool" ]]; then
    if [[ "${CI:-}" == true ]]; then
        echo "Format check: clang-format-14 is missing" >&2
        exit 1
    fi
    echo "Format check skipped: clang-format-14 is missing"
    exit 0
fi

# One clang-format process over all files: without --Werror it exits 0 on a formatting
# difference and names the file in a warning, and fails only when it cannot do its work.
report=$(git ls-files -z -- '*.cpp' '*.h' |
    xargs -0 "$tool" --style=file --dry-run --ferror-limit=1 2>&1) || {
    echo "$report" >&2
    echo "Format check: clang-format failed" >&2
    exit 1
}
mapfile -t bad < <(sed -n 's/^\(.*\):[0-9]*:[0-9]*: warning: .*/\1/p' <<<"$report" | sort -u)
if ((${#bad[@]})); then
    echo "Not formatted as .clang-format says (${#bad[@]} files):" >&2
    printf '  %s\n' "${bad[@]}" >&2
    exit 1
fi
echo "Format check: every tracked C++ file is formatted"
