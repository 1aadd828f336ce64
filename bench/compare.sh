#!/bin/sh
# The whole program from start to a listed window on a generated 100 MB memo file,
# beside vim -es opening the same file as CP932: median of 5 runs each, taken in turn in
# one run. Then the program's resident memory with that file listed and with nothing.
#
# Folimar ends by itself once the start-up file is listed and the window drawn when
# FOLIMAR_EXIT_WHEN_LISTED is set (it then prints the entries and its memory).
# Without a display the window is drawn offscreen.
#
# bench/compare.sh [build folder]; prints a Markdown table.
set -eu

build=${1:-build}
runs=5
target=7

folder=$(mktemp -d "${TMPDIR:-/tmp}/folimar-compare-XXXXXX")
trap 'rm -rf "$folder"' EXIT INT TERM
memo="$folder/memo-100mb.txt"
"$build/folimar_bench_memo" 100 "$memo"
size=$(wc -c <"$memo")

[ -n "${DISPLAY:-}" ] || export QT_QPA_PLATFORM=offscreen
# The settings the program reads and writes stay in the temporary folder.
export XDG_CONFIG_HOME="$folder/config"

now() { date +%s%N; }

folimar() {
    FOLIMAR_EXIT_WHEN_LISTED=1 "$build/Folimar" "$@" 2>/dev/null
}

vim_cp932() {
    # Fails unless vim really read the file as CP932.
    vim -es -N -u NONE -i NONE --cmd 'set encoding=utf-8 fileencodings=cp932' \
        -c 'if &fileencoding !=# "cp932" | cquit | endif' -c 'q!' "$1"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Once each first, so that both find the file in the page cache.
folimar "$memo" >/dev/null
vim_cp932 "$memo"

: >"$folder/folimar.ns"
: >"$folder/vim.ns"
i=0
while [ "$i" -lt "$runs" ]; do
    start=$(now)
    folimar "$memo" >"$folder/listed.txt"
    echo $(($(now) - start)) >>"$folder/folimar.ns"
    start=$(now)
    vim_cp932 "$memo"
    echo $(($(now) - start)) >>"$folder/vim.ns"
    i=$((i + 1))
done
folimar_ns=$(median <"$folder/folimar.ns")
vim_ns=$(median <"$folder/vim.ns")

# "listed 220899 entries; VmRSS:	  159616 kB; VmHWM:	  159616 kB"
resident_kb() { sed -n 's/.*VmRSS:[^0-9]*\([0-9]*\) kB.*/\1/p'; }
listed_kb=$(resident_kb <"$folder/listed.txt")
empty_kb=$(folimar | resident_kb)
entries=$(sed -n 's/^listed \([0-9]*\) entries.*/\1/p' "$folder/listed.txt")

echo "| whole program | Folimar | peer | result | target | met |"
echo "|---|---|---|---|---|---|"
awk -v f="$folimar_ns" -v v="$vim_ns" -v t="$target" -v size="$size" -v listed="$listed_kb" \
    -v empty="$empty_kb" -v entries="$entries" -v runs="$runs" 'BEGIN {
    speed = v / f
    mb = size / 1048576
    per = (listed - empty) * 1024 / size
    printf "| start to a listed window, %.0f MB (%d entries), median of %d | %.3f s | vim -es as CP932 %.3f s | %.1f × faster | ≥ %d × | %s |\n",
        mb, entries, runs, f / 1e9, v / 1e9, speed, t, (speed >= t ? "yes" : "NO")
    printf "| resident memory with it listed | %.0f MB | empty program %.0f MB | (%.0f − %.0f) / %.0f MB = %.2f × the file | ≤ 1.5 × + empty | %s |\n",
        listed / 1024, empty / 1024, listed / 1024, empty / 1024, mb, per, (per <= 1.5 ? "yes" : "NO")
}'
