#!/usr/bin/env bash
# Compiles every locale/charmap pair that the host lists in
# /usr/share/i18n/SUPPORTED with our localedef, in parallel, and reports one
# line per pair and a summary. Then compares the LC_NUMERIC, LC_MONETARY,
# LC_TIME and LC_MESSAGES values of every created locale with the values the
# host's locale prints for the same pair built by the host's localedef; for
# UTF-8 locales the wide strings too (`locale -h`, decoded from the map's
# names), reported as KEYWORD(wide).
#
# Usage:
#   scripts/survey.sh [options]            run the survey
#   scripts/survey.sh --compare DIR1 DIR2  compare two kept trees byte for byte
#   scripts/survey.sh --one-tree DIR [--no-hard-links] [--only REGEX] [--jobs N]
#                                          compile the pairs with -g into the one
#                                          directory DIR, as a system installs
#                                          them, and report the bytes
#
# Options:
#   --keep DIR        write the compiled tree into DIR and keep it (default: a
#                     temporary directory, removed at the end)
#   --host-cache DIR  the host-built locales, built where missing and reused
#                     (default: /tmp/vx-survey-host; remove it when the host's
#                     data change)
#   --no-values       skip the value comparison (and the host build)
#   --build DIR       build directory holding localedef and locale (default: build)
#   --jobs N          parallel runs (default: 6)
#   --timeout SEC     time limit of one run (default: 300)
#   --mem MB          address-space limit of one run (default: 4096; 0: none,
#                     the setting for a sanitizer build, which reserves far
#                     more address space than it uses)
#   --only REGEX      only the pairs whose SUPPORTED line matches (grep -E)
#   --i18n DIR        the host locale data (default: /usr/share/i18n)
#   --no-c            compile without -c, as a user would: a pair whose source
#                     draws a recorded warning is then not written (kind
#                     "refused", its warnings counted); the warnings left in
#                     created pairs are the ones that never block output
#   --all-categories  compare the values of every text category: LC_PAPER,
#                     LC_NAME, LC_ADDRESS, LC_TELEPHONE, LC_MEASUREMENT and
#                     LC_IDENTIFICATION too, and the keywords of LC_TIME and
#                     LC_MESSAGES beyond the four categories' standard ones
#   --no-collate      compile every category but LC_COLLATE (through a source
#                     that copies each of the others from the pair's source),
#                     to survey the other categories on their own
#   --if-asked        skip (exit 77) unless VX_SURVEY=1 is set: the CTest
#                     test "survey" (label survey) runs it so
#                     (VX_SURVEY=1 ctest --test-dir build -L survey)
#
# To check that a change leaves every database byte-identical:
#   scripts/survey.sh --keep /tmp/before; (change, rebuild)
#   scripts/survey.sh --keep /tmp/after; scripts/survey.sh --compare /tmp/before /tmp/after
#
# Every pair is compiled with -c (unless --no-c), so a source that draws
# warnings is still written; the warnings are counted by number on the
# pair's line.
#
# Tree layout: DIR/<pair>/<pair>/LC_* and DIR/<pair>/<CODESET>. Each pair has a
# root of its own because the codeset database is shared by the locales of one
# encoding and holds the transliteration tables of the locale that wrote it
# first: in one shared root its bytes would depend on which parallel run
# finished first. Identical files are hard links of one another.
# DIR/.survey holds the logs and reports (left out by --compare). The summary
# gives the bytes localedef wrote and what the tree takes on the disk.
#
# Exit status: 0 when every pair is created and no value differs beyond the
# documented ones, 1 otherwise, 2 for a usage error, 77 (skip) when the host
# data or the built programs are absent.
set -euo pipefail

self=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
repo=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=survey-common.sh
. "$repo/scripts/survey-common.sh"

# ---------------------------------------------------------------- compare mode
compare_trees() {
    local a=$1 b=$2 rc=0 la lb
    [ -d "$a" ] && [ -d "$b" ] || { echo "survey: --compare needs two directories" >&2; return 2; }
    a=$(cd "$a" && pwd) b=$(cd "$b" && pwd)
    la=$(mktemp) lb=$(mktemp)
    (cd "$a" && find . -path ./.survey -prune -o ! -type d -print | LC_ALL=C sort) >"$la"
    (cd "$b" && find . -path ./.survey -prune -o ! -type d -print | LC_ALL=C sort) >"$lb"
    local only_a only_b same=0 differ=0
    only_a=$(LC_ALL=C comm -23 "$la" "$lb")
    only_b=$(LC_ALL=C comm -13 "$la" "$lb")
    [ -z "$only_a" ] || { sed "s|^\./|only in $a: |" <<<"$only_a"; rc=1; }
    [ -z "$only_b" ] || { sed "s|^\./|only in $b: |" <<<"$only_b"; rc=1; }
    while IFS= read -r f; do
        # A link (the shared LC_CTYPE file) must name the same file of its tree.
        if [ -L "$a/$f" ] || [ -L "$b/$f" ]; then
            if [ "$(readlink "$a/$f" | sed "s|^$a/||")" != "$(readlink "$b/$f" | sed "s|^$b/||")" ]; then
                echo "differs (link): ${f#./}"
                differ=$((differ + 1)); rc=1
                continue
            fi
        fi
        if cmp -s "$a/$f" "$b/$f"; then
            same=$((same + 1))
        else
            echo "differs: ${f#./}"
            differ=$((differ + 1)); rc=1
        fi
    done < <(LC_ALL=C comm -12 "$la" "$lb")
    rm -f "$la" "$lb"
    echo "compare: $same identical, $differ differing, $(grep -c . <<<"$only_a" || true) only in $a, $(grep -c . <<<"$only_b" || true) only in $b"
    return $rc
}

# ---------------------------------------------------------------- workers

# One pair with our localedef: writes $out/.survey/status/<pair> as
# "<kind> <seconds> <detail>" and the stderr of the run beside it.
worker_ours() {
    local name=$1 cmap=$2 src
    src=$(source_of "$1")
    local root=$VX_OUT/$name log=$VX_OUT/.survey/log/$name.err
    local status=$VX_OUT/.survey/status/$name
    local cmfile input=$VX_I18N/locales/$src c
    if [ -n "$VX_NO_COLLATE" ]; then
        input=$VX_OUT/.survey/src/$name
        for c in LC_CTYPE LC_MONETARY LC_NUMERIC LC_TIME LC_MESSAGES; do
            grep -q "^$c\b" "$VX_I18N/locales/$src" &&
                printf '%s\ncopy "%s"\nEND %s\n' "$c" "$VX_I18N/locales/$src" "$c"
        done >"$input"
    fi
    if [ -n "$VX_CHARMAP_DIR" ]; then cmfile=$VX_CHARMAP_DIR/$cmap; else cmfile=$VX_I18N/charmaps/$cmap.gz; fi
    rm -rf "$root"; mkdir -p "$root"
    local t0 t1 rc=0
    t0=$(date +%s.%N)
    (limit_memory; exec timeout -k 5 "$VX_TIMEOUT" \
        "$VX_BUILD/localedef" ${VX_FORCE:+-c} -f "$cmfile" -i "$input" "$root/$name") \
        >/dev/null 2>"$log" || rc=$?
    t1=$(date +%s.%N)
    local secs warn kind detail
    secs=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f", b - a }')
    warn=$({ grep -o 'Warning [0-9]*' "$log" || true; } | sort | uniq -c |
           awk '{ printf "%s%sx%s", sep, $3, $1; sep = " " }')
    # timeout exits with 124, or 137 when the run outlived the grace period
    # too; a SIGKILL well before the limit (the kernel out of memory) is a
    # crash.
    if [ $rc -eq 124 ] || { [ $rc -eq 137 ] && [ "${secs%.*}" -ge "$VX_TIMEOUT" ]; }; then
        kind=timeout detail="after ${VX_TIMEOUT}s"
    elif [ $rc -gt 128 ]; then
        kind=crashed detail="signal $((rc - 128)): $(last_line "$log")"
    elif [ $rc -ne 0 ] && ! grep -q 'Error [0-9]' "$log" &&
         grep -qx 'Warnings occurred - No output produced' "$log"; then
        kind=refused detail="warnings: $warn"
    elif [ $rc -ne 0 ]; then
        detail=$(grep -m1 'Error [0-9][0-9]*' "$log" | cut -c1-300 || true)
        if [ -n "$detail" ]; then
            kind="failed-$(sed 's/.*Error \([0-9]*\).*/\1/' <<<"$detail")"
        else
            kind=failed-none detail="exit $rc: $(last_line "$log")"
        fi
    elif [ -f "$root/$name/LC_CTYPE" ] || ls "$root/$name"/LC_* >/dev/null 2>&1; then
        kind=created detail=${warn:+warnings: $warn}
    else
        kind=notwritten detail="exit 0 but no database written"
    fi
    find "$root" -type f -printf '%s\n' | awk '{ s += $1 } END { printf "%.0f\n", s }' \
        >"$VX_OUT/.survey/bytes/$name"
    if [ "$kind" = created ]; then
        dedupe_files "$root"
    else
        rm -rf "$root"
    fi
    printf '%s %s %s\n' "$kind" "$secs" "$detail" >"$status"
    printf '%-10s %-24s %-12s %6ss %s\n' "$kind" "$name" "$cmap" "$secs" "$detail"
}

limit_memory() { if [ "$VX_MEM" -gt 0 ]; then ulimit -v $((VX_MEM * 1024)); fi; }

last_line() { { grep -v '^ *$' "$1" || true; } | tail -1 | cut -c1-200; }

# Identical files of different pairs (codeset databases, the collation most
# locales share) become hard links of one copy.
dedupe_files() {
    local f sum
    find "$1" -type f | while IFS= read -r f; do
        sum=$(sha256sum "$f" | cut -c1-64)
        ln "$f" "$VX_OUT/.survey/store/$sum" 2>/dev/null ||
            ln -f "$VX_OUT/.survey/store/$sum" "$f"
    done
}

# One pair with the host's localedef, into the cache; then the host's values.
worker_host() {
    local name=$1 cmap=$2 src
    src=$(source_of "$1")
    local dir=$VX_HOST/$name done=$VX_HOST/.done/$name
    if [ -f "$done" ]; then
        host_values_all "$name"
        return 0
    fi
    rm -rf "$dir"
    local rc=0
    (limit_memory; exec timeout -k 5 "$VX_TIMEOUT" \
        /usr/bin/localedef -c -f "$cmap" -i "$src" "$dir") \
        >"$VX_HOST/.log/$name.out" 2>"$VX_HOST/.log/$name.err" || rc=$?
    if [ -f "$dir/LC_TIME" ]; then
        local err
        err=$(LOCPATH=$VX_HOST LC_ALL=$name /usr/bin/locale -k LC_NUMERIC LC_MONETARY \
              LC_TIME LC_MESSAGES 2>&1 >"$VX_HOST/.values/$name")
        [ -z "$err" ] || { echo "$err" >"$VX_HOST/.log/$name.query"; rm -f "$VX_HOST/.values/$name"; }
    fi
    host_values_all "$name"
    echo "$rc" >"$done"
}

# The host's values of every text category of a host-built pair (for
# --all-categories), made once beside the four-category ones.
host_values_all() {
    local name=$1 out=$VX_HOST/.values-all/$name
    [ -f "$out" ] || [ ! -f "$VX_HOST/$name/LC_TIME" ] && return 0
    mkdir -p "$VX_HOST/.values-all"
    local err
    # shellcheck disable=SC2086
    err=$(LOCPATH=$VX_HOST LC_ALL=$name /usr/bin/locale -k $VX_ALL_CATEGORIES 2>&1 >"$out.tmp")
    if [ -z "$err" ]; then mv "$out.tmp" "$out"; else echo "$err" >"$VX_HOST/.log/$name.query-all"; rm -f "$out.tmp"; fi
}

# Our values of one created pair against the host's.
worker_values() {
    local name=$1
    local ours=$VX_OUT/.survey/values/$name.ours host=$VX_HOST/.values/$name
    local cats="LC_NUMERIC LC_MONETARY LC_TIME LC_MESSAGES" all=
    if [ -n "$VX_ALL" ]; then
        host=$VX_HOST/.values-all/$name cats=$VX_ALL_CATEGORIES all=--all
    fi
    [ -f "$VX_OUT/.survey/status/$name" ] || return 0
    [ "$(cut -d' ' -f1 "$VX_OUT/.survey/status/$name")" = created ] || return 0
    if [ ! -f "$host" ]; then
        echo "nohost $name" >"$VX_OUT/.survey/values/$name.diff"
        return 0
    fi
    # shellcheck disable=SC2086
    VXSTD_LOCALE_ROOT=$VX_OUT/$name LC_ALL=$name "$VX_BUILD/locale" -k $cats \
        >"$ours" 2>"$ours.err" || true
    local cmap
    cmap=$(awk -v n="$name" '$1 == n { print $2; exit }' "$VX_OUT/.survey/pairs")
    local src=$VX_I18N/locales/$(source_of "$name")
    local diff=$VX_OUT/.survey/values/$name.diff
    perl "$repo/scripts/survey-values.pl" $all "$name" "$ours" "$host" "$src" >"$diff"
    # The wide strings of a UTF-8 locale too, through the map's names (-h).
    if [ "$cmap" = UTF-8 ] && [ -f "$VX_OUT/.survey/wide/charmaps/UTF-8" ]; then
        VXSTD_SRC_ROOT=$VX_OUT/.survey/wide VXSTD_LOCALE_ROOT=$VX_OUT/$name LC_ALL=$name \
            "$VX_BUILD/locale" -h -k $cats \
            >"$ours.wide" 2>>"$ours.err" || true
        perl "$repo/scripts/survey-values.pl" --wide $all "$name" "$ours.wide" "$host" "$src" >>"$diff"
    fi
}

# ---------------------------------------------------------------- one tree
# The selected pairs compiled with -g into one directory; the bytes as
# written (every link counted) and on the disk (each file once).
one_tree() {
    local dir=$1 links=$2 list
    [ -f "$i18n/SUPPORTED" ] || { echo "survey: $i18n/SUPPORTED not found: skipped"; exit 77; }
    [ -x "$build/localedef" ] || { echo "survey: $build has no localedef: skipped"; exit 77; }
    if [ -d "$dir" ] && [ -n "$(ls -A "$dir")" ] && [ ! -f "$dir/.one-tree" ]; then
        echo "survey: $dir exists and is not a one-tree survey; not replacing it" >&2
        exit 2
    fi
    rm -rf "$dir" && mkdir -p "$dir" && : >"$dir/.one-tree"
    list=$(mktemp)
    grep -v '^ *#' "$i18n/SUPPORTED" | grep -E "${only:-.}" | awk 'NF == 2' |
        while read -r name cmap; do echo "$(source_of "$name") $cmap"; done >"$list"
    local n t0 rc=0
    n=$(grep -c . "$list" || true)
    t0=$(date +%s)
    "$build/localedef" $links -g -j "$jobs" -m "$list" -r "$i18n/charmaps" -s "$i18n/locales" \
        -d "$dir" >"$dir/.one-tree" 2>&1 || rc=$?
    local secs=$(( $(date +%s) - t0 ))
    local written disk files
    # Regular files only: every name counted, then every file once.
    written=$(find "$dir" -type f ! -name .one-tree -printf '%s\n' | awk '{ s += $1 } END { printf "%.0f\n", s }')
    disk=$(find "$dir" -type f ! -name .one-tree -printf '%i %s\n' | sort -u -k1,1 |
           awk '{ s += $2 } END { printf "%.0f\n", s }')
    files=$(find "$dir" -type f ! -name .one-tree | wc -l)
    echo "one tree: $n pairs in ${secs}s (exit $rc) into $dir ${links:+($links)}"
    echo "one tree: $files files, $written bytes as written, $disk bytes in distinct files"
    rm -f "$list"
    [ $rc -eq 0 ]
}

case "${1:-}" in
    --worker-ours) shift; worker_ours "$@"; exit 0 ;;
    --worker-host) shift; worker_host "$@"; exit 0 ;;
    --worker-values) shift; worker_values "$@"; exit 0 ;;
    --compare) [ $# -eq 3 ] || usage; compare_trees "$2" "$3"; exit $? ;;
    --one-tree)
        tree=${2:?}; shift 2; links= build=$repo/build jobs=6 only= i18n=/usr/share/i18n
        while [ $# -gt 0 ]; do
            case $1 in
                --no-hard-links) links=--no-hard-links ;;
                --only) only=${2:?}; shift ;;
                --jobs) jobs=${2:?}; shift ;;
                --build) build=${2:?}; shift ;;
                --i18n) i18n=${2:?}; shift ;;
                *) usage ;;
            esac
            shift
        done
        build=$(cd "$build" 2>/dev/null && pwd) || { echo "survey: no build directory: skipped"; exit 77; }
        one_tree "$tree" "$links"; exit $? ;;
esac

# ---------------------------------------------------------------- options
keep= out= host=/tmp/vx-survey-host values=1 build=$repo/build jobs=6 timeout=300 mem=4096
only= i18n=/usr/share/i18n no_collate= force=-c all=
while [ $# -gt 0 ]; do
    case $1 in
        --keep) keep=1 out=${2:?}; shift ;;
        --host-cache) host=${2:?}; shift ;;
        --no-values) values= ;;
        --build) build=${2:?}; shift ;;
        --jobs) jobs=${2:?}; shift ;;
        --timeout) timeout=${2:?}; shift ;;
        --mem) mem=${2:?}; shift ;;
        --only) only=${2:?}; shift ;;
        --i18n) i18n=${2:?}; shift ;;
        --no-collate) no_collate=1 ;;
        --no-c) force= ;;
        --all-categories) all=1 ;;
        --if-asked) if [ "${VX_SURVEY:-}" != 1 ]; then
                        echo "survey: takes minutes; set VX_SURVEY=1 to run it: skipped"
                        exit 77
                    fi ;;
        -h|--help) usage help ;;
        *) echo "survey: unknown argument $1" >&2; usage ;;
    esac
    shift
done

if [ ! -f "$i18n/SUPPORTED" ]; then
    echo "survey: $i18n/SUPPORTED not found: skipped"
    exit 77
fi
build=$(cd "$build" 2>/dev/null && pwd) || { echo "survey: no build directory: skipped"; exit 77; }
if [ ! -x "$build/localedef" ] || [ ! -x "$build/locale" ]; then
    echo "survey: $build has no localedef and locale: skipped"
    exit 77
fi
if [ "$mem" -gt 0 ] && grep -q __asan_init "$build/localedef" 2>/dev/null; then
    echo "survey: $build/localedef is a sanitizer build: no memory limit"
    mem=0
fi
if [ -n "$values" ] && { [ ! -x /usr/bin/localedef ] || [ ! -x /usr/bin/locale ]; }; then
    echo "survey: no host localedef/locale: value comparison skipped"
    values=
fi
if [ -n "$values" ] && ! command -v perl >/dev/null; then
    echo "survey: no perl: value comparison skipped"
    values=
fi

if [ -z "$out" ]; then
    out=$(mktemp -d "${TMPDIR:-/tmp}/vx-survey.XXXXXX")
    trap 'rm -rf "$out"' EXIT
else
    # Only a tree of an earlier survey (or an empty directory) is replaced.
    if [ -d "$out" ] && [ ! -d "$out/.survey" ] && [ -n "$(ls -A "$out")" ]; then
        echo "survey: $out exists and is not a survey tree; not replacing it" >&2
        exit 2
    fi
    rm -rf "$out"
fi
mkdir -p "$out/.survey/log" "$out/.survey/status" "$out/.survey/store" "$out/.survey/values" \
    "$out/.survey/bytes" \
    "$out/.survey/src"
out=$(cd "$out" && pwd)

pairs=$out/.survey/pairs
grep -v '^ *#' "$i18n/SUPPORTED" | grep -E "${only:-.}" | awk 'NF == 2' >"$pairs" || true
npairs=$(grep -c . "$pairs" || true)
[ "$npairs" -gt 0 ] || { echo "survey: no pair selected"; exit 2; }

# Compressed maps are read directly when localedef reads them; otherwise they
# are unpacked once into the tree.
charmap_dir=
probe=$out/.survey/probe
mkdir -p "$probe"
printf 'LC_NUMERIC\ndecimal_point "<comma>"\nEND LC_NUMERIC\n' >"$probe/src"
printf '<code_set_name> ANSI_X3.4-1968\nCHARMAP\n<comma> \\x2c\nEND CHARMAP\n' | gzip >"$probe/cm.gz"
if ! "$build/localedef" -c -f "$probe/cm.gz" -i "$probe/src" \
        "$probe/x" >/dev/null 2>&1 ||
   [ "$(VXSTD_LOCALE_ROOT=$probe LC_ALL=x "$build/locale" decimal_point 2>/dev/null)" != '","' ]; then
    charmap_dir=$out/.survey/charmaps
    mkdir -p "$charmap_dir"
    for c in $(awk '{ print $2 }' "$pairs" | sort -u); do
        gzip -dc "$i18n/charmaps/$c.gz" >"$charmap_dir/$c"
    done
fi
rm -rf "$probe"
if [ -n "$charmap_dir" ]; then maps="unpacked into $charmap_dir"; else maps="read from $i18n/charmaps/*.gz"; fi

export VX_ALL=$all VX_ALL_CATEGORIES="LC_NUMERIC LC_MONETARY LC_TIME LC_MESSAGES LC_PAPER LC_NAME LC_ADDRESS LC_TELEPHONE LC_MEASUREMENT LC_IDENTIFICATION"
export VX_OUT=$out VX_HOST=$host VX_BUILD=$build VX_I18N=$i18n VX_TIMEOUT=$timeout
export VX_MEM=$mem VX_CHARMAP_DIR=$charmap_dir VX_NO_COLLATE=$no_collate VX_FORCE=$force
echo "survey: $npairs pairs from $i18n/SUPPORTED, $jobs at a time, ${timeout}s and ${mem} MB each${no_collate:+, without LC_COLLATE}${force:-, without -c}"
echo "survey: localedef $build/localedef ($(git -C "$repo" describe --always --dirty 2>/dev/null || echo '?'))"
echo "survey: character maps $maps"

# The host build runs first so that both surveys do not compete for the CPUs
# with each other.
if [ -n "$values" ]; then
    mkdir -p "$host/.done" "$host/.log" "$host/.values"
    todo=$(awk -v d="$host/.done" '{ f = d "/" $1; if ((getline line < f) <= 0) print; close(f) }' "$pairs" | grep -c . || true)
    if [ "$todo" -gt 0 ]; then
        echo "survey: building $todo host locales into $host"
        xargs -P "$jobs" -n 2 "$self" --worker-host <"$pairs" || true
    elif [ -n "$all" ]; then
        # Pairs built before the cache kept every category's values.
        xargs -P "$jobs" -n 2 "$self" --worker-host <"$pairs" || true
    fi
fi

start=$(date +%s)
{ xargs -P "$jobs" -n 2 "$self" --worker-ours <"$pairs" || true; } | LC_ALL=C sort -b -k2,2 |
    tee "$out/.survey/pairs.log"
echo "survey: compiled in $(( $(date +%s) - start ))s; tree in $out"

# ---------------------------------------------------------------- summary
# Distinct lines with their counts, the most frequent first.
tally() { sort | uniq -c | sort -k1,1nr -k2 | awk '{ n = $1; sub(/^ *[0-9]+ /, ""); printf "  %5d %s\n", n, $0 }'; }

statuses=$out/.survey/statuses
awk '{ print $1 }' "$pairs" | while read -r n; do
    printf '%s ' "$n"; cat "$out/.survey/status/$n" 2>/dev/null || echo missing
done >"$statuses"
created=$(awk '$2 == "created"' "$statuses" | wc -l)
crashed=$(awk '$2 == "crashed"' "$statuses" | wc -l)
timedout=$(awk '$2 == "timeout"' "$statuses" | wc -l)
failed=$((npairs - created - crashed - timedout))
echo
echo "summary: $npairs pairs: $created created, $failed failed, $crashed crashed, $timedout timed out"
awk '$2 != "created" && $2 != "crashed" && $2 != "timeout"' "$statuses" | cut -d' ' -f2 | tally
echo "failures by diagnostic:"
awk '$2 != "created" { $1 = ""; $2 = ""; $3 = ""; sub(/^ +/, ""); print }' "$statuses" | tally
echo "warnings in created locales (number x count, summed; locales):"
awk '$2 == "created" { for (i = 5; i <= NF; i++) { split($i, w, "x"); n[w[1]] += w[2]; l[w[1]]++ } }
     END { for (k in n) printf "  %s x%d in %d locales\n", k, n[k], l[k] }' "$statuses" | sort

written=$(cat "$out/.survey/bytes/"* 2>/dev/null | awk '{ s += $1 } END { printf "%.0f\n", s }')
disk=$(find "$out" -path "$out/.survey" -prune -o -type f -printf '%i %s\n' | sort -u -k1,1 |
       awk '{ s += $2 } END { printf "%.0f\n", s }')
echo "bytes: $written written by localedef, $disk in distinct files (identical ones linked)"

ok=1
[ "$created" -eq "$npairs" ] || ok=

if [ -n "$values" ]; then
    if awk '$2 == "UTF-8"' "$pairs" | grep -q .; then
        mkdir -p "$out/.survey/wide/charmaps"
        gzip -dc "$i18n/charmaps/UTF-8.gz" >"$out/.survey/wide/charmaps/UTF-8"
    fi
    awk '{ print $1 }' "$pairs" | xargs -P "$jobs" -n 1 "$self" --worker-values || true
    report=$out/.survey/values.diff
    awk '{ print $1 }' "$pairs" | while read -r n; do
        cat "$out/.survey/values/$n.diff" 2>/dev/null || true
    done >"$report"
    echo
    echo "value differences with the host (ours vs host), one line per locale and keyword:"
    grep '^DIFF' "$report" || echo "  none"
    nohost=$(grep -c '^nohost' "$report" || true)
    ndiff=$(grep -c '^DIFF' "$report" || true)
    nexpl=$(grep -c '^EXPLAINED' "$report" || true)
    compared=$(grep -c '^COMPARED' "$report" || true)
    echo "values: $compared locales compared, $ndiff differences, $nexpl explained, $nohost without a host build"
    same=$(awk '/^COMPARED / { c[$2] = 1 } /^DIFF / { d[$2] = 1 }
                END { n = 0; for (k in c) if (!(k in d)) n++; print n }' "$report")
    echo "values: $same of $compared locales identical on every keyword (explained differences apart)"
    if [ "$ndiff" -gt 0 ]; then
        echo "locales with differences (keywords):"
        grep '^DIFF' "$report" | awk '{ n[$2]++ } END { for (k in n) printf "  %s %d\n", k, n[k] }' | sort
    fi
    if [ "$ndiff" -gt 0 ]; then
        echo "differences by keyword (locales):"
        grep '^DIFF' "$report" | awk '{ print $3 }' | tally
    fi
    if [ "$nexpl" -gt 0 ]; then
        echo "explained differences by reason (locale keywords):"
        grep '^EXPLAINED' "$report" | sed 's/.*\[\(.*\)\]$/\1/' | tally
    fi
    [ "$ndiff" -eq 0 ] || ok=
fi

[ -n "$ok" ]
