#!/usr/bin/env bash
# Compares what programs get from the locales: for every UTF-8 locale that
# the host lists in /usr/share/i18n/SUPPORTED, a program on the host's C
# library (the locale built by the host's localedef, found through LOCPATH)
# against the same checks on libvxlocale (the locale compiled from the same
# source by our localedef). Prints, per check, the number of locales that
# agree in every case and the number that differ, with a few differing
# cases.
#
# Usage: scripts/runtime-compare.sh [options]
#
# Options:
#   --build DIR   build directory with localedef and the compare_* programs
#                 (default: build)
#   --ours DIR    our compiled locales, DIR/<pair>/<pair>, as
#                 `scripts/survey.sh --keep DIR` writes them (default: compiled
#                 now, without LC_COLLATE, into a scratch directory)
#
# Neither tree is written to: a pair missing from one is reported as
# skipped.
#   --host DIR    the host-built locales, DIR/<pair>, as scripts/survey.sh
#                 builds them (default: /tmp/vx-survey-host)
#   --only REGEX  only the pairs whose SUPPORTED line matches (grep -E)
#   --jobs N      parallel runs (default: 4)
#   --show N      differing cases shown per check (default: 3)
#   --keep DIR    keep every locale's outputs in DIR (default: removed)
#   --i18n DIR    the host locale data (default: /usr/share/i18n)
#
# The checks come in families; each family is a pair of programs that print
# one line per case, "CHECK<TAB>CASE<TAB>RESULT": the host's one takes the
# locale's name, ours the compiled locale's directory. The table below
# names them; their cases are in tools/compare/.
#
# Exit status: 0 when every locale was compared, 1 when a program failed on
# one, 2 for a usage error, 77 (skip) when the host data or the programs are
# absent.
set -euo pipefail

self=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
repo=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=survey-common.sh
. "$repo/scripts/survey-common.sh"

# family  host program  our program
families='
time compare_time_host compare_time_vx
'

# One pair: ours compiled where needed (the categories but LC_COLLATE),
# then every family on both.
worker() {
    local name=$1 src dir
    dir=$VX_OURS/$name/$name src=$(source_of "$name")
    local log=$VX_WORK/log/$name
    if [ ! -f "$VX_HOST/$name/LC_TIME" ]; then
        echo "$name: no host build" >>"$VX_WORK/skipped"
        return 0
    fi
    if [ ! -f "$dir/LC_TIME" ] && [ -n "$VX_COMPILE" ]; then
        mkdir -p "$VX_OURS/$name" "$VX_WORK/src"
        local input=$VX_WORK/src/$name c
        for c in LC_CTYPE LC_MONETARY LC_NUMERIC LC_TIME LC_MESSAGES; do
            grep -q "^$c\b" "$VX_I18N/locales/$src" &&
                printf '%s\ncopy "%s"\nEND %s\n' "$c" "$VX_I18N/locales/$src" "$c"
        done >"$input"
        "$VX_BUILD/localedef" -c -f "$VX_I18N/charmaps/UTF-8.gz" -i "$input" "$dir" \
            >/dev/null 2>"$log.localedef" || true
    fi
    if [ ! -f "$dir/LC_TIME" ]; then
        echo "$name: not compiled by ours (see $log.localedef)" >>"$VX_WORK/skipped"
        return 0
    fi
    local fam host vx
    while read -r fam host vx; do
        [ -n "$fam" ] || continue
        local h=$VX_WORK/out/$name.$fam.host o=$VX_WORK/out/$name.$fam.ours
        if ! TZ=UTC LOCPATH=$VX_HOST "$VX_BUILD/$host" "$name" >"$h" 2>"$log.$fam.host" ||
           ! TZ=UTC "$VX_BUILD/$vx" "$dir" >"$o" 2>"$log.$fam.ours"; then
            echo "$name $fam" >>"$VX_WORK/failed"
            continue
        fi
        # Per check: "same" or the differing cases.
        paste "$h" "$o" | awk -F'\t' -v n="$name" '
            $1 != $4 || $2 != $5 { print "mismatch\t" n; exit }
            { seen[$1] = 1 }
            $3 != $6 { bad[$1] = bad[$1] "\t" $2 " host [" $3 "] ours [" $6 "]" }
            END { for (c in seen) print c "\t" n "\t" ((c in bad) ? "differ" bad[c] : "same") }' \
            >"$VX_WORK/out/$name.$fam.result"
    done <<<"$families"
}

case "${1:-}" in
    --worker) shift; worker "$1"; exit 0 ;;
esac

build=$repo/build ours= host=/tmp/vx-survey-host only= jobs=4 show=3 keep= i18n=/usr/share/i18n
while [ $# -gt 0 ]; do
    case $1 in
        --build) build=${2:?}; shift ;;
        --ours) ours=${2:?}; shift ;;
        --host) host=${2:?}; shift ;;
        --only) only=${2:?}; shift ;;
        --jobs) jobs=${2:?}; shift ;;
        --show) show=${2:?}; shift ;;
        --keep) keep=${2:?}; shift ;;
        --i18n) i18n=${2:?}; shift ;;
        --help|-h) usage help ;;
        *) usage ;;
    esac
    shift
done
[[ $jobs =~ ^[1-9][0-9]*$ && $show =~ ^[0-9]+$ ]] || usage

if [ ! -f "$i18n/SUPPORTED" ] || [ ! -x /usr/bin/localedef ]; then
    echo "runtime-compare: no host locale data in $i18n: skipped"
    exit 77
fi
build=$(cd "$build" 2>/dev/null && pwd) || { echo "runtime-compare: no build directory"; exit 77; }
while read -r fam h v; do
    [ -n "$fam" ] || continue
    for p in localedef "$h" "$v"; do
        [ -x "$build/$p" ] || { echo "runtime-compare: $build/$p missing: skipped"; exit 77; }
    done
done <<<"$families"

work=$(mktemp -d "${TMPDIR:-/tmp}/runtime-compare.XXXXXX")
trap 'rm -rf "$work"' EXIT
compile=
[ -n "$ours" ] || { ours=$work/ours compile=1; }
mkdir -p "$ours" "$work/out" "$work/log"
[ -d "$host" ] || { echo "runtime-compare: no host-built locales in $host: skipped"; exit 77; }
ours=$(cd "$ours" && pwd) host=$(cd "$host" && pwd)

grep -v '^ *#' "$i18n/SUPPORTED" | awk 'NF == 2 && $2 == "UTF-8"' | grep -E "${only:-.}" |
    awk '{ print $1 }' >"$work/pairs" || true
npairs=$(grep -c . "$work/pairs" || true)
[ "$npairs" -gt 0 ] || { echo "runtime-compare: no pair selected"; exit 2; }
echo "runtime-compare: $npairs UTF-8 locales; ours in $ours, the host's in $host"

export VX_COMPILE=$compile VX_BUILD=$build VX_OURS=$ours VX_HOST=$host VX_WORK=$work VX_I18N=$i18n
xargs -P "$jobs" -n 1 "$self" --worker <"$work/pairs"

cat "$work"/out/*.result 2>/dev/null | sort >"$work/results" || true
echo
printf '%-16s %9s %9s\n' check identical differing
awk -F'\t' -v show="$show" '
    $1 == "mismatch" { next }
    { checks[$1] = 1 }
    $3 == "same" { same[$1]++; next }
    {
        diff[$1]++
        if (shown[$1] < show) {
            shown[$1]++
            ex[$1] = ex[$1] "    " $2 ":" $4 (NF > 4 ? " (+" NF - 4 " more)" : "") "\n"
        }
    }
    END {
        n = 0
        for (c in checks) order[++n] = c
        for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++)
            if (order[j] < order[i]) { t = order[i]; order[i] = order[j]; order[j] = t }
        for (i = 1; i <= n; i++) {
            c = order[i]
            printf "%-16s %9d %9d\n", c, same[c], diff[c]
        }
        for (i = 1; i <= n; i++) {
            c = order[i]
            if (diff[c]) printf "\n%s, differing locales (first %d):\n%s", c, show, ex[c]
        }
    }' "$work/results"

rc=0
if [ -s "$work/skipped" ]; then
    echo
    echo "runtime-compare: skipped $(grep -c . "$work/skipped"):"
    sed 's/^/    /' "$work/skipped"
fi
if [ -s "$work/failed" ]; then
    echo
    echo "runtime-compare: a program failed on: $(tr '\n' ' ' <"$work/failed")"
    while read -r name fam; do
        cat "$work/log/$name.$fam.host" "$work/log/$name.$fam.ours" 2>/dev/null | head -3 | sed 's/^/    /'
    done <"$work/failed"
    rc=1
fi
if grep -q '^mismatch' "$work/results"; then
    echo "runtime-compare: the two programs printed different cases for: $(awk '$1 == "mismatch" { printf "%s ", $2 }' "$work/results")"
    rc=1
fi
if [ -n "$keep" ]; then
    mkdir -p "$keep"
    cp -r "$work/out" "$work/log" "$keep/"
fi
exit $rc
