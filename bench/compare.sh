#!/bin/sh
# The whole program from start to a listed window on a generated 100 MB memo file,
# beside vim opening the same file as CP932 (-n: no swap file) and beside the least a
# program that holds the text can do (folimar_bench_floor: a new process that reads the
# file into fresh memory and reads every byte once), and, shown without a target, beside
# that floor with its memory made present before the read (as the program makes its
# own). RUNS runs (default 5), the four taken in turn in each; every ratio is the median
# of the runs' ratios, with the least and the most. Then the program's resident memory
# with that file listed and with nothing.
#
# Folimar ends by itself once the start-up file is listed and the window drawn when
# FOLIMAR_EXIT_WHEN_LISTED is set (it then prints the entries and its memory).
# Without a display the window is drawn offscreen.
#
# bench/compare.sh [build folder]; prints a Markdown table.
set -eu

build=${1:-build}
runs=${RUNS:-5}
faster=5
floor_target=1.3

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
    vim -n -es -N -u NONE -i NONE --cmd 'set encoding=utf-8 fileencodings=cp932' \
        -c 'if &fileencoding !=# "cp932" | cquit | endif' -c 'q!' "$1"
}

floor() { "$build/folimar_bench_floor" "$1" >/dev/null; }
# Not the target's floor: the same with its memory made present before the read, as the
# program asks for its own. Shown beside it so that the gain from that is not hidden.
floor_present() { "$build/folimar_bench_floor" --present "$1" >/dev/null; }

# Once each first, so that all find the file in the page cache.
folimar "$memo" >/dev/null
vim_cp932 "$memo"
floor "$memo"
floor_present "$memo"

: >"$folder/runs"
i=0
while [ "$i" -lt "$runs" ]; do
    start=$(now)
    folimar "$memo" >"$folder/listed.txt"
    f=$(($(now) - start))
    start=$(now)
    vim_cp932 "$memo"
    v=$(($(now) - start))
    start=$(now)
    floor "$memo"
    l=$(($(now) - start))
    start=$(now)
    floor_present "$memo"
    p=$(($(now) - start))
    echo "$f $v $l $p" >>"$folder/runs"
    i=$((i + 1))
done

# "listed 220899 entries; VmRSS:	  159616 kB; VmHWM:	  159616 kB"
resident_kb() { sed -n 's/.*VmRSS:[^0-9]*\([0-9]*\) kB.*/\1/p'; }
listed_kb=$(resident_kb <"$folder/listed.txt")
empty_kb=$(folimar | resident_kb)
entries=$(sed -n 's/^listed \([0-9]*\) entries.*/\1/p' "$folder/listed.txt")

echo "| whole program, $runs runs | Folimar (median) | peer (median) | result (median of runs) | spread (least – most) | target | met |"
echo "|---|---|---|---|---|---|---|"
awk -v faster="$faster" -v ft="$floor_target" -v size="$size" -v listed="$listed_kb" \
    -v empty="$empty_kb" -v entries="$entries" '
function median(a, n,    i, j, t) {
    for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
}
function least(a, n,    i, m) { m = a[1]; for (i = 2; i <= n; i++) if (a[i] < m) m = a[i]; return m }
function most(a, n,    i, m) { m = a[1]; for (i = 2; i <= n; i++) if (a[i] > m) m = a[i]; return m }
{ n++; f[n] = $1 / 1e9; v[n] = $2 / 1e9; l[n] = $3 / 1e9; p[n] = $4 / 1e9; sv[n] = $2 / $1; sl[n] = $1 / $3; sp[n] = $1 / $4 }
END {
    mb = size / 1048576
    fm = median(f, n); vm = median(v, n); lm = median(l, n); pm = median(p, n)
    rv = median(sv, n); lv = least(sv, n); hv = most(sv, n)
    rl = median(sl, n); ll = least(sl, n); hl = most(sl, n)
    printf "| start to a listed window, %.0f MB (%d entries), against vim -n -es as CP932 | %.3f s | %.3f s | %.2f × faster | %.2f – %.2f × | ≥ %d × | %s |\n",
        mb, entries, fm, vm, rv, lv, hv, faster, (rv >= faster ? "yes" : "NO")
    printf "| the same, against a new process reading the file into fresh memory, every byte read | %.3f s | %.3f s | %.2f × the floor | %.2f – %.2f × | ≤ %.1f × | %s |\n",
        fm, lm, rl, ll, hl, ft, (rl <= ft ? "yes" : "NO")
    rp = median(sp, n); lp = least(sp, n); hp = most(sp, n)
    printf "| (the same against that floor with its memory made present before the read, as the program does) | %.3f s | %.3f s | %.2f × that floor | %.2f – %.2f × | — | — |\n",
        fm, pm, rp, lp, hp
    per = (listed - empty) * 1024 / size
    printf "| resident memory with it listed | %.0f MB | empty program %.0f MB | (%.0f − %.0f) / %.0f MB = %.2f × the file | — | ≤ 1.5 × + empty | %s |\n",
        listed / 1024, empty / 1024, listed / 1024, empty / 1024, mb, per, (per <= 1.5 ? "yes" : "NO")
}' "$folder/runs"
