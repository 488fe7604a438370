#!/usr/bin/env bash
# Checks that what `locale -l` prints compiles back to the same bytes: for
# every pair of the host's SUPPORTED list found in a compiled tree, each
# category's `locale -ck -l LC_xxx` is compiled on its own with the pair's
# map, and its database compared with the tree's byte for byte.
#
# Usage:
#   scripts/roundtrip.sh [--build DIR] [--jobs N] [--only REGEX] [--keep DIR] TREE
#
# TREE holds each locale in a root of its own (TREE/NAME/NAME, as
# scripts/survey.sh --keep writes them). One line per pair that is not
# identical in every category, then a line per category and a summary. With
# --keep the sources, logs and compiled files stay in DIR. Exit status 1 when
# a category differs.
set -u
self=$0
build=build
jobs=6
only=.
keep=
i18n=/usr/share/i18n
while [ $# -gt 1 ]; do
    case "$1" in
        --build) build=$2; shift 2 ;;
        --jobs) jobs=$2; shift 2 ;;
        --only) only=$2; shift 2 ;;
        --keep) keep=$2; shift 2 ;;
        *) echo "roundtrip: unknown option $1" >&2; exit 2 ;;
    esac
done
[ $# -eq 1 ] || { sed -n '2,16p' "$self" >&2; exit 2; }
tree=$(cd "$1" && pwd) || exit 2
bin=$(cd "$build" && pwd) || exit 2
[ -f "$i18n/SUPPORTED" ] || { echo "roundtrip: no $i18n/SUPPORTED" >&2; exit 77; }
if [ -n "$keep" ]; then
    mkdir -p "$keep" && work=$(cd "$keep" && pwd) || exit 2
else
    work=$(mktemp -d) || exit 2
    trap 'rm -rf "$work"' EXIT
fi


# One pair: prints "NAME CATEGORY same|differs|failed(rc)" per category.
one() {
    local name=$1 map=$2 c d rc
    d=$work/$name
    mkdir -p "$d"
    # Every category database the locale has, the ones to come included.
    for c in $(cd "$tree/$name/$name" && ls -d LC_* 2>/dev/null); do
        [ -f "$tree/$name/$name/$c" ] || continue
        VXSTD_LOCALE_ROOT=$tree/$name LC_ALL=$name "$bin/locale" -ck -l $c > "$d/$c.src" 2> "$d/$c.qerr"
        rc=$?
        if [ $rc -ne 0 ]; then echo "$name $c failed(query $rc)"; continue; fi
        rm -rf "$d/out.$c"; mkdir -p "$d/out.$c"
        timeout 300 "$bin/localedef" -c -f "$i18n/charmaps/$map.gz" -i "$d/$c.src" \
            "$d/out.$c/$name" > "$d/$c.log" 2>&1
        rc=$?
        if [ $rc -gt 1 ] || [ ! -f "$d/out.$c/$name/$c" ]; then
            echo "$name $c failed($rc)"
        elif cmp -s "$tree/$name/$name/$c" "$d/out.$c/$name/$c"; then
            echo "$name $c same"
        else
            echo "$name $c differs"
        fi
        [ -n "$keep" ] || rm -rf "$d/out.$c"
    done
}
export -f one
export tree bin work i18n keep

sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$i18n/SUPPORTED" | grep -E -- "$only" |
    while read -r name map; do
        name=${name%/*}
        [ -d "$tree/$name/$name" ] && echo "$name ${map:-UTF-8}"
    done | xargs -P "$jobs" -n 2 bash -c 'one "$@"' _ > "$work/results.txt"

sort "$work/results.txt" | awk '
    { pair[$1] = 1; n[$2]++; if ($3 == "same") same[$2]++; else { bad[$1] = bad[$1] " " $2 ":" $3; diff++ } }
    END {
        for (p in bad) print p ":" bad[p]
        for (c in n) printf "%s: %d of %d identical\n", c, same[c], n[c]
        np = 0; nb = 0; for (p in pair) np++; for (p in bad) nb++
        printf "%d pairs: %d identical in every category\n", np, np - nb
        exit diff > 0
    }'
