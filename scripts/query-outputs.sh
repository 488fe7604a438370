#!/usr/bin/env bash
# Writes what the query mode prints for every locale of a compiled tree, one
# file per locale, so that two builds (or two trees) can be compared with
# diff -r: `locale -k`, `-ck`, `-ck -l` of every category, `-hk` of the text
# categories, `--charmap`, `-a` of each root, and once `-m`.
#
# Usage:
#   scripts/query-outputs.sh [--build DIR] [--jobs N] [--only REGEX] TREE OUT
#
# TREE is a directory of compiled locales, each in a root of its own
# (TREE/NAME/NAME, as scripts/survey.sh --keep writes them); OUT is
# created and filled. The exit status is 0 unless a locale could not be
# queried at all.
set -u
build=build
jobs=6
only=.
while [ $# -gt 2 ]; do
    case "$1" in
        --build) build=$2; shift 2 ;;
        --jobs) jobs=$2; shift 2 ;;
        --only) only=$2; shift 2 ;;
        *) echo "query-outputs: unknown option $1" >&2; exit 2 ;;
    esac
done
[ $# -eq 2 ] || { sed -n '2,12p' "$0" >&2; exit 2; }
tree=$(cd "$1" && pwd) || exit 2
mkdir -p "$2" || exit 2
out=$(cd "$2" && pwd)
loc=$(cd "$build" && pwd)/locale
[ -x "$loc" ] || { echo "query-outputs: no $loc" >&2; exit 2; }

cats="LC_CTYPE LC_COLLATE LC_MONETARY LC_NUMERIC LC_TIME LC_MESSAGES"
text="LC_MONETARY LC_NUMERIC LC_TIME LC_MESSAGES"

digest_if_long() {
    local t; t=$(head -c 20001)
    if [ ${#t} -gt 20000 ]; then { printf '%s' "$t"; cat; } | md5sum; else printf '%s\n' "$t"; fi
}

one() {
    local name=$1 c
    {
        for c in $cats; do
            # The class lists and orders of a UTF-8 locale are megabytes: a digest.
            echo "== -k $c"; VXSTD_LOCALE_ROOT=$tree/$name LC_ALL=$name "$loc" -k $c 2>&1 | digest_if_long; echo "rc=${PIPESTATUS[0]}"
            echo "== -ck -l $c"; VXSTD_LOCALE_ROOT=$tree/$name LC_ALL=$name "$loc" -ck -l $c 2>&1 | md5sum; echo "rc=${PIPESTATUS[0]}"
        done
        for c in $text; do
            echo "== -ck $c"; VXSTD_LOCALE_ROOT=$tree/$name LC_ALL=$name "$loc" -ck $c 2>&1; echo "rc=$?"
            echo "== -hk $c"; VXSTD_LOCALE_ROOT=$tree/$name LC_ALL=$name "$loc" -hk $c 2>&1; echo "rc=$?"
        done
        echo "== --charmap"; VXSTD_LOCALE_ROOT=$tree/$name LC_ALL=$name "$loc" --charmap 2>&1 | md5sum
        echo "== -a"; VXSTD_LOCALE_ROOT=$tree/$name "$loc" -a 2>&1; echo "rc=$?"
        echo "== (none)"; VXSTD_LOCALE_ROOT=$tree/$name LC_ALL=$name "$loc" 2>&1; echo "rc=$?"
    } > "$out/$name.txt"
}
export -f one digest_if_long
export VXSTD_SRC_ROOT=/usr/share/i18n
export tree out loc cats text

{ VXSTD_LOCALE_ROOT=$tree "$loc" -a; echo "rc=$?"; } > "$out/_all.txt" 2>&1
{ "$loc" -m; echo "rc=$?"; } > "$out/_maps.txt" 2>&1
find "$tree" -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | grep -E -- "$only" | sort |
    xargs -P "$jobs" -I{} bash -c 'one "$@"' _ {}
echo "query-outputs: $(find "$out" -name '*.txt' | wc -l) files in $out"
