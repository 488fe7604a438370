#!/usr/bin/env bash
# Kills compiles at random points while they replace earlier locales, and
# checks what is left: every locale is the earlier one or the new one, whole;
# no worker of a parallel batch outlives its parent; and the next run in the
# tree leaves no temporary behind.
#
#   scripts/kill-test.sh [--build DIR] [--runs N] [--quick]
#
# Half the runs are single compiles, half `-g -j 3` batches; the signal is
# SIGKILL, SIGINT or SIGTERM in turn. The host's sources and maps
# (/usr/share/i18n) are used where they are, the bundled ones otherwise
# (always with --quick, which also makes the default 12 runs instead of 60).
# Exit status 0 when nothing half-made was found, 1 otherwise.
set -u

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
runs=
quick=0
while [ $# -gt 0 ]; do
    case $1 in
    --build) build=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --quick) quick=1; shift ;;
    *) echo "usage: $0 [--build DIR] [--runs N] [--quick]" >&2; exit 2 ;;
    esac
done
[ -n "$runs" ] || runs=$([ $quick = 1 ] && echo 12 || echo 60)
localedef=$build/localedef
[ -x "$localedef" ] || { echo "$localedef: not built" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kill-points.XXXXXX")
trap 'rm -rf "$work"' EXIT

host=/usr/share/i18n
if [ $quick = 0 ] && [ -d $host/locales ] && [ -d $host/charmaps ]; then
    srcdir=$host/locales mapdir=$host/charmaps
    # name's new source, its earlier source, map
    pairs="de_DE fr_FR UTF-8
fr_FR de_DE UTF-8
ja_JP ko_KR UTF-8
ru_RU uk_UA KOI8-R
th_TH lo_LA UTF-8
en_US en_GB ISO-8859-1"
else
    srcdir=$root/nls/src mapdir=$root/nls/charmaps
    pairs="de_DE fr_FR UTF-8
fr_FR de_DE UTF-8
en_US de_DE ISO-8859-1
ja_JP en_US EUC-JP
C en_US UTF-8"
fi
single_pair=$(echo "$pairs" | head -1)

run_quiet() { "$localedef" -w -c "$@" >/dev/null 2>&1; }

# A listing of a directory's files: links with their targets, files with
# their checksums.
manifest() {
    (cd "$1" && find . \( -type f -o -type l \) | LC_ALL=C sort | while read -r f; do
        if [ -L "$f" ]; then echo "$f -> $(basename "$(readlink "$f")")"; else echo "$f $(md5sum <"$f")"; fi
    done)
}

# Builds a tree of the earlier (old) or the new locales of `list` (lines of
# "name new old map"); the names are those -g gives.
build_tree() { # dir old|new lines
    local dir=$1 which=$2 name new old map
    mkdir -p "$dir"
    while read -r new old map; do
        [ -n "$new" ] || continue
        name=$new.${map%%.*}
        if [ "$which" = old ]; then src=$old; else src=$new; fi
        run_quiet -f "$mapdir/$map" -i "$srcdir/$src" "$dir/$name"
    done <<<"$3"
}

batch_list() { echo "$1" | while read -r new old map; do echo "$new $map"; done; }

# Times one run of the command in milliseconds.
millis() { date +%s%3N; }

failures=0
fail() { echo "run $1: $2"; failures=$((failures + 1)); }

for mode in single batch; do
    lines=$([ $mode = single ] && echo "$single_pair" || echo "$pairs")
    build_tree "$work/$mode-old" old "$lines"
    build_tree "$work/$mode-new" new "$lines"
    batch_list "$lines" >"$work/$mode.list"
done

# The command of one mode over the tree `dir`.
command_for() { # mode dir
    if [ "$1" = single ]; then
        set -- "$2" $single_pair
        echo "$localedef -w -c -f $mapdir/$4 -i $srcdir/$2 $1/$2.${4%%.*}"
    else
        echo "$localedef -w -g -j 3 -m $work/batch.list -r $mapdir -s $srcdir -d $2"
    fi
}

# The duration of a clean run of each mode over its old tree.
declare -A span
for mode in single batch; do
    rm -rf "$work/t" && cp -a "$work/$mode-old" "$work/t"
    t0=$(millis)
    $(command_for $mode "$work/t") >/dev/null 2>&1
    span[$mode]=$(($(millis) - t0 + 5))
done

signals=(KILL INT TERM)
for ((i = 1; i <= runs; i++)); do
    mode=$([ $((i % 2)) = 1 ] && echo single || echo batch)
    sig=${signals[$((i % 3))]}
    tree=$work/t
    rm -rf "$tree" && cp -a "$work/$mode-old" "$tree"
    delay=$((RANDOM % (${span[$mode]} + 1)))
    setsid $(command_for $mode "$tree") >/dev/null 2>&1 &
    pid=$!
    sleep "$(printf '0.%03d' "$delay")" 2>/dev/null || sleep 0
    kill -s "$sig" "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    # No worker outlives the parent.
    for ((w = 0; w < 500; w++)); do
        kill -0 -- "-$pid" 2>/dev/null || break
        sleep 0.01
    done
    if kill -0 -- "-$pid" 2>/dev/null; then
        fail $i "$mode $sig at ${delay}ms: workers still running"
        kill -KILL -- "-$pid" 2>/dev/null
    fi
    # Every locale the old or the new one, whole; the files beside them the
    # earlier ones (they are never rewritten).
    for d in "$work/$mode-old"/*; do
        n=$(basename "$d")
        if [ -d "$d" ] && [ ! -L "$d" ]; then
            m=$([ -d "$tree/$n" ] && manifest "$tree/$n")
            [ "$m" = "$(manifest "$d")" ] || [ "$m" = "$(manifest "$work/$mode-new/$n")" ] ||
                fail $i "$mode $sig at ${delay}ms: $n is neither the old nor the new locale"
        elif ! cmp -s "$d" "$tree/$n"; then
            fail $i "$mode $sig at ${delay}ms: $n beside the locales changed"
        fi
    done
    # The next run in the tree removes what the killed one left.
    run_quiet -f "$mapdir/ISO-8859-1" -i "$srcdir/en_US" "$tree/next"
    left=$(find "$tree" -mindepth 1 -name '.*' | head -3)
    [ -z "$left" ] || fail $i "$mode $sig at ${delay}ms: left after the next run: $left"
done

echo "kill-test: $runs runs (${span[single]} ms single, ${span[batch]} ms batch), $failures failures"
[ $failures = 0 ]
