#!/usr/bin/env bash
# Compares programs on libvxlocale with C programs on the host's C library,
# locale by locale: for every UTF-8 locale of the host's SUPPORTED list,
# compiled from the host's sources once by our localedef and once by the
# host's, each check family's host program (tools/compare/*_host.c) and our
# program (*_vx, built with the project) print one line per case,
# "CHECK CASE<TAB>RESULT". Prints, per check, the number of locales whose
# lines are identical and differing, and the first differences.
#
# Families: money (strfmon %n and %i against money_put, narrow and wide,
# and money_get reading our own output back), grouping (printf's ' flag
# against num_put). The family money-matrix runs money on 30 generated
# locales, every sign position 0-4 x cs_precedes x sep_by_space.
#
# Usage: scripts/runtime-compare.sh [options]
#   --build DIR       build directory with localedef and the *_vx programs
#                     (default: build)
#   --host-cache DIR  host-built locales reused where present (read only;
#                     default /tmp/vx-survey-host); the others are built
#                     into the work directory
#   --vx-tree DIR     a tree of scripts/survey.sh --keep reused where present
#   --only REGEX      only the SUPPORTED lines matching (grep -E)
#   --show N          differences shown per check (default 3)
#   --keep            keep the work directory (its path is printed)
set -uo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)

build=build host_cache=/tmp/vx-survey-host vx_tree="" only="" show=3 keep=0
while [ $# -gt 0 ]; do
    case $1 in
    --build) build=${2:?}; shift 2 ;;
    --host-cache) host_cache=${2:?}; shift 2 ;;
    --vx-tree) vx_tree=${2:?}; shift 2 ;;
    --only) only=${2:?}; shift 2 ;;
    --show) show=${2:?}; shift 2 ;;
    --keep) keep=1; shift ;;
    -h|--help) sed -n '2,25p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "runtime-compare.sh: unknown argument $1" >&2; exit 2 ;;
    esac
done
case $build in /*) ;; *) build=$repo/$build ;; esac

i18n=/usr/share/i18n
host_ld=/usr/bin/localedef
if [ ! -f "$i18n/SUPPORTED" ] || [ ! -x "$host_ld" ]; then
    echo "runtime-compare.sh: needs the host's $i18n and $host_ld" >&2
    exit 2
fi
for p in localedef money_vx grouping_vx; do
    [ -x "$build/$p" ] || { echo "runtime-compare.sh: $build/$p is not built" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/vxcompare.XXXXXX")
if [ "$keep" = 1 ]; then echo "Work directory: $work" >&2; else trap 'rm -rf "$work"' EXIT; fi
mkdir -p "$work/bin" "$work/host" "$work/vx" "$work/out" "$work/src"
families=(money grouping)
for f in "${families[@]}"; do
    cc -O1 -o "$work/bin/${f}_host" "tools/compare/${f}_host.c" -lm || exit 1
done
gzip -dc "$i18n/charmaps/UTF-8.gz" >"$work/UTF-8" 2>/dev/null || cp "$i18n/charmaps/UTF-8" "$work/UTF-8"

# compile NAME SOURCE: the host's and our build of a UTF-8 locale; prints
# "HOSTROOT VXDIR", or nothing when either fails.
compile() {
    local name=$1 src=$2 hroot vdir
    if [ -d "$host_cache/$name" ] && [ -z "${3:-}" ]; then
        hroot=$host_cache
    else
        hroot=$work/host
        "$host_ld" -c -f "$work/UTF-8" -i "$src" "$hroot/$name" >/dev/null 2>&1
        [ -d "$hroot/$name" ] || return
    fi
    if [ -n "$vx_tree" ] && [ -d "$vx_tree/$name/$name" ] && [ -z "${3:-}" ]; then
        vdir=$vx_tree/$name/$name
    else
        mkdir -p "$work/vx/$name"
        VXSTD_SRC_ROOT=$i18n "$build/localedef" -c -f "$work/UTF-8" -i "$src" \
            "$work/vx/$name/$name" >/dev/null 2>&1
        vdir=$work/vx/$name/$name
        [ -d "$vdir" ] || return
    fi
    echo "$hroot $vdir"
}

# run FAMILY_SET NAME HOSTROOT VXDIR: both programs of each family; the
# lines go to out/<set>.<family>.{host,vx}, prefixed by the locale.
run() {
    local set=$1 name=$2 hroot=$3 vdir=$4 f
    shift 4
    for f in "$@"; do
        LOCPATH=$hroot "$work/bin/${f}_host" "$name" 2>/dev/null | sed "s|^|$name\t|" \
            >>"$work/out/$set.$f.host"
        "$build/${f}_vx" "$vdir" 2>/dev/null | sed "s|^|$name\t|" >>"$work/out/$set.$f.vx"
    done
}

n=0
while read -r pair map; do
    case $pair in \#*|"") continue ;; esac
    [ "$map" = UTF-8 ] || continue
    [ -n "$only" ] && ! grep -qE "$only" <<<"$pair $map" && continue
    src=$i18n/locales/${pair%%.*}
    [ -f "$src" ] || continue
    read -r hroot vdir < <(compile "$pair" "$src") || continue
    [ -n "${vdir:-}" ] || continue
    run locales "$pair" "$hroot" "$vdir" "${families[@]}"
    n=$((n + 1))
done < <(sed 's|/| |' "$i18n/SUPPORTED")

# The matrix: one generated locale per sign position, precedence and space
# rule, the same for positive and negative amounts; no int_* values, so
# %i shows the national fallback.
if [ -z "$only" ]; then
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
        } >"$work/src/$name"
        read -r hroot vdir < <(compile "$name" "$work/src/$name" fresh) || continue
        [ -n "${vdir:-}" ] && run matrix "$name" "$hroot" "$vdir" money
    done; done; done
fi

# ---- the table ----
echo "Locales compared: $n UTF-8 locales of SUPPORTED${only:+ matching $only}; matrix: $([ -z "$only" ] && echo 30 || echo no) generated locales"
printf '%-10s %-18s %9s %9s\n' "set" "check" "identical" "differing"
for h in "$work"/out/*.host; do
    base=${h%.host}
    set=$(basename "$base"); set=${set%%.*}
    # Per locale and check (the case label dropped), whether every line agrees.
    awk -F'\t' -v set="$set" -v show="$show" '
        function check(key,   w) { split(key, w, " "); return w[1] (w[2] ~ /^[ni]$/ ? " " w[2] : "") }
        NR == FNR { host[$1 "\t" $2] = $3; next }
        {
            k = $1 "\t" $2; c = check($2); seen[$1 "\t" c] = 1
            if (!(c in checks)) { checks[c] = 1; order[++nc] = c }
            if (!(k in host) || host[k] != $3) {
                bad[$1 "\t" c] = 1
                if (shown[c]++ < show) ex[c] = ex[c] sprintf("    %s %s: host [%s] vx [%s]\n", $1, $2, host[k], $3)
            }
        }
        END {
            for (lc in seen) { split(lc, p, "\t"); if (lc in bad) d[p[2]]++; else s[p[2]]++ }
            for (i = 1; i <= nc; i++) { c = order[i]; printf "%-10s %-18s %9d %9d\n%s", set, c, s[c], d[c], ex[c] }
        }' "$h" "$base.vx"
done
