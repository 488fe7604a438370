#!/usr/bin/env bash
# Compares what programs get from the locales: for every UTF-8 locale that
# the host lists in /usr/share/i18n/SUPPORTED, a program on the host's C
# library (the locale built by the host's localedef, found through LOCPATH)
# against the same checks on libvxlocale (the locale compiled from the same
# source by our localedef). Prints, per check, the number of locales that
# agree in every case and the number that differ, with a few differing
# cases.
#
# Families: time (strftime and wcsftime conversions, flags, eras, dates
# before 1900, and reading our own output back against strptime), money
# (strfmon %n and %i against money_put, narrow and wide, and money_get
# reading our own output back), grouping (printf's ' flag against num_put).
# Unless --only is given, money also runs on 30 generated locales, one per
# sign position 0-4 x cs_precedes x sep_by_space (without int_* values, so
# that %i shows the national fallback), reported as the checks "matrix ...".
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
#   --families "F ..."  only these families (default: all of them)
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
money compare_money_host compare_money_vx
grouping compare_grouping_host compare_grouping_vx
'
# The families run on the generated money matrix.
matrix_families='
money compare_money_host compare_money_vx
'

# One pair: ours compiled where needed (the categories but LC_COLLATE),
# then every family on both.
worker() {
    local name=$1 src dir host_root=$VX_HOST fams=$families prefix=""
    dir=$VX_OURS/$name/$name src=$VX_I18N/locales/$(source_of "$name")
    local log=$VX_WORK/log/$name
    # A generated locale: its own source, the host's build beside it.
    if [ -f "$VX_WORK/gen/$name" ]; then
        src=$VX_WORK/gen/$name host_root=$VX_WORK/gen-host fams=$matrix_families prefix="matrix "
        dir=$VX_WORK/gen-ours/$name/$name
        [ -d "$host_root/$name" ] ||
            /usr/bin/localedef -c -f UTF-8 -i "$src" "$host_root/$name" \
                >/dev/null 2>&1 || true
    fi
    if [ ! -f "$host_root/$name/LC_TIME" ]; then
        echo "$name: no host build" >>"$VX_WORK/skipped"
        return 0
    fi
    if [ ! -f "$dir/LC_TIME" ] && { [ -n "$VX_COMPILE" ] || [ -n "$prefix" ]; }; then
        mkdir -p "$(dirname "$dir")" "$VX_WORK/src"
        local input=$VX_WORK/src/$name c
        for c in LC_CTYPE LC_MONETARY LC_NUMERIC LC_TIME LC_MESSAGES; do
            grep -q "^$c\b" "$src" && printf '%s\ncopy "%s"\nEND %s\n' "$c" "$src" "$c"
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
        if ! TZ=UTC LOCPATH=$host_root "$VX_BUILD/$host" "$name" >"$h" 2>"$log.$fam.host" ||
           ! TZ=UTC "$VX_BUILD/$vx" "$dir" >"$o" 2>"$log.$fam.ours"; then
            echo "$name $fam" >>"$VX_WORK/failed"
            continue
        fi
        # Per check: "same" or the differing cases.
        paste "$h" "$o" | awk -F'\t' -v n="$name" -v p="$prefix" '
            $1 != $4 || $2 != $5 { print "mismatch\t" n; exit }
            { seen[$1] = 1 }
            $3 != $6 { bad[$1] = bad[$1] "\t" $2 " host [" $3 "] ours [" $6 "]" }
            END { for (c in seen) print p c "\t" n "\t" ((c in bad) ? "differ" bad[c] : "same") }' \
            >"$VX_WORK/out/$name.$fam.result"
    done <<<"$fams"
}

case "${1:-}" in
    --worker) shift; families=$VX_FAMILIES matrix_families=$VX_MATRIX_FAMILIES; worker "$1"; exit 0 ;;
esac

build=$repo/build ours= host=/tmp/vx-survey-host only= jobs=4 show=3 keep= i18n=/usr/share/i18n
want_families=
while [ $# -gt 0 ]; do
    case $1 in
        --build) build=${2:?}; shift ;;
        --ours) ours=${2:?}; shift ;;
        --host) host=${2:?}; shift ;;
        --only) only=${2:?}; shift ;;
        --families) want_families=${2:?}; shift ;;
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

# The families asked for, from the table.
if [ -n "$want_families" ]; then
    families=$(awk -v want=" $want_families " 'NF && index(want, " " $1 " ")' <<<"$families")
    matrix_families=$(awk -v want=" $want_families " 'NF && index(want, " " $1 " ")' <<<"$matrix_families")
    [ -n "$families" ] || usage
fi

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

# The money matrix: one generated locale per sign position, precedence and
# space rule, the same for positive and negative amounts.
mkdir -p "$work/gen" "$work/gen-host" "$work/gen-ours"
if [ -z "$only" ] && [ -n "$matrix_families" ]; then
    for p in 0 1 2 3 4; do for c in 0 1; do for s in 0 1 2; do
        name=mx_p${p}c${c}s${s}.UTF-8
        {
            printf 'LC_MONETARY\nint_curr_symbol "<U0055><U0053><U0044><U0020>"\n'
            printf 'currency_symbol "<U0024>"\nmon_decimal_point "<U002E>"\n'
            printf 'mon_thousands_sep "<U002C>"\nmon_grouping 3\npositive_sign ""\n'
            printf 'negative_sign "<U002D>"\nfrac_digits 2\n'
            printf 'p_cs_precedes %s\np_sep_by_space %s\nn_cs_precedes %s\nn_sep_by_space %s\n' \
                "$c" "$s" "$c" "$s"
            printf 'p_sign_posn %s\nn_sign_posn %s\nEND LC_MONETARY\n' "$p" "$p"
            for cat in LC_CTYPE LC_NUMERIC LC_TIME LC_COLLATE LC_MESSAGES LC_PAPER LC_NAME \
                LC_ADDRESS LC_TELEPHONE LC_MEASUREMENT LC_IDENTIFICATION; do
                printf '%s\ncopy "en_US"\nEND %s\n' "$cat" "$cat"
            done
        } >"$work/gen/$name"
        echo "$name" >>"$work/pairs"
    done; done; done
    echo "runtime-compare: and 30 generated locales of the money matrix"
fi

export VX_FAMILIES=$families VX_MATRIX_FAMILIES=$matrix_families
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
