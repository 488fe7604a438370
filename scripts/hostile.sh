#!/usr/bin/env bash
# Hostile inputs, as a new user or an attacker would try them: each runs with
# a time limit (10 s) and a memory limit (1 GiB of address space) and one
# line of the table says how it ended.
#   scripts/hostile.sh [--check] [--no-fuzz] [BUILD_DIR]
# BUILD_DIR (default build, relative to the tree or absolute) holds localedef
# and locale; they are built there when missing. Columns: the case, the time
# in seconds, the peak resident memory in MiB, the exit status, the verdict
# and the first diagnostic (the first error, else the first warning).
# Verdicts: ok; TIME (killed at the time limit); MEMORY (the limit was
# reached: out of memory); CRASH (a signal); WRONG (ended in time, but not
# with a numbered diagnostic or the right result; the reason follows). The
# script only reports; with --check it exits 1 when any case is not ok.
# --no-fuzz skips the fuzz.sh case, which needs clang and builds the
# harnesses once into build-hostile-fuzz/ (minutes).
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD

check=0 fuzz=1
while [ $# -gt 0 ]; do
    case $1 in
    --check) check=1 ;;
    --no-fuzz) fuzz=0 ;;
    -*) echo "usage: $0 [--check] [--no-fuzz] [BUILD_DIR]" >&2; exit 2 ;;
    *) break ;;
    esac
    shift
done
build=${1:-build}
case $build in /*) ;; *) build="$root/$build" ;; esac
L=$build/localedef
if [ ! -x "$L" ] || [ ! -x "$build/locale" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null &&
        cmake --build "$build" --target localedef locale >/dev/null || exit 2
fi

limit_s=10
limit_kb=$((1024 * 1024))
M=$root/nls/charmaps/ISO-8859-1
T=$(mktemp -d "${TMPDIR:-/tmp}/vxhostile.XXXXXX")
trap 'chmod -R u+w "$T" 2>/dev/null; rm -rf "$T"' EXIT
export L M root
# Every run gets -w701: whether the host has a locale of the map's code set
# is not the point.

# Peak memory: GNU time when there is one, else the highest VmHWM of the
# command's processes, read from /proc while it runs.
have_time=0
[ -x /usr/bin/time ] && /usr/bin/time -f %M true >/dev/null 2>&1 && have_time=1

descendants() {
    local p
    for p in $(ps -o pid= --ppid "$1" 2>/dev/null); do echo "$p"; descendants "$p"; done
}

# Runs $cmd in directory $d under both limits ($nolimit_v: no address-space
# limit, for sanitizer builds that reserve terabytes); sets rc, secs, peak_mb.
measure() {
    local d=$1 cmd=$2 nolimit_v=${3:-0} v=$limit_kb
    [ "$nolimit_v" = 1 ] && v=unlimited
    if [ $have_time = 1 ]; then
        (cd "$d" && ulimit -v "$v" &&
            exec /usr/bin/time -f '%e %M' -o "$d/.time" \
                timeout -k 2 "$limit_s" bash -c "$cmd") >"$d/.out" 2>"$d/.err" </dev/null
        rc=$?
        local t
        t=$(tail -1 "$d/.time" 2>/dev/null)
        secs=${t% *}
        peak_mb=$(( ${t#* } / 1024 ))
    else
        local start end p hwm peak=0
        start=$(date +%s.%N)
        (cd "$d" && ulimit -v "$v" && exec timeout -k 2 "$limit_s" bash -c "$cmd") \
            >"$d/.out" 2>"$d/.err" </dev/null &
        local pid=$!
        while kill -0 "$pid" 2>/dev/null; do
            for p in "$pid" $(descendants "$pid"); do
                hwm=$(awk '/^VmHWM/ {print $2}' "/proc/$p/status" 2>/dev/null)
                [ -n "$hwm" ] && [ "$hwm" -gt "$peak" ] && peak=$hwm
            done
            sleep 0.05
        done
        wait "$pid"
        rc=$?
        end=$(date +%s.%N)
        secs=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }')
        peak_mb=$((peak / 1024))
    fi
}

# The first error on stderr, else the first warning, else the first line;
# cut short before the shell handles it (a line may be megabytes long).
first_diag() {
    local line
    line=$(grep -a -m1 -E 'Error [0-9]{3}|Error: ' "$1/.err" | cut -c1-400 | tr -d "\000")
    [ -n "$line" ] || line=$(grep -a -m1 -E 'Warning [0-9]{3}' "$1/.err" | cut -c1-400 | tr -d "\000")
    [ -n "$line" ] || line=$(head -1 "$1/.err" | cut -c1-400 | tr -d "\000")
    [ -n "$line" ] || line=-
    line=${line%%$'\t\t'*}  # the echo of the source line
    line=${line//$T\//}
    line=$(printf '%s' "$line" | tr -c '[:print:]' '?')
    printf '%.90s' "$line"
}

failures=0
printf '%-34s %6s %6s %4s  %-8s %s\n' case time MiB exit verdict 'first diagnostic'

# case NAME CMD CHECK [nolimit_v]: prepare $T/NAME beforehand (the current
# directory of CMD and CHECK). CHECK runs afterwards with rc set; it prints
# why the result is wrong and fails, or succeeds.
case_run() {
    local name=$1 cmd=$2 chk=$3 nolimit_v=${4:-0} d=$T/$1 verdict why
    measure "$d" "$cmd" "$nolimit_v"
    why=""
    if [ "$rc" = 124 ] || [ "$rc" = 137 ] || awk -v s="$secs" -v l=$limit_s 'BEGIN { exit !(s >= l) }'; then
        verdict=TIME
    elif grep -a -q -E 'bad_alloc|out of memory|Cannot allocate' "$d/.err" ||
        [ "$peak_mb" -ge 1024 ]; then
        verdict=MEMORY
    elif [ "$rc" -ge 128 ] || grep -a -q -E 'AddressSanitizer|runtime error:' "$d/.err"; then
        verdict=CRASH
    elif why=$(cd "$d" && rc=$rc bash -c "$chk" 2>&1); then
        verdict=ok
    else
        verdict=WRONG
    fi
    [ "$verdict" = ok ] || failures=$((failures + 1))
    printf '%-34s %6s %6s %4s  %-8s %s\n' "$name" "$secs" "$peak_mb" "$rc" "$verdict" "$(first_diag "$d")"
    [ -n "$why" ] && [ "$verdict" = WRONG ] && printf '%34s   -> %s\n' '' "$why"
    return 0
}

# Checks shared by the cases.
numbered='[ "$rc" = 4 ] && grep -a -q -E "^(.*: )?Error [0-9]{3}: " .err || { echo "expected exit 4 with a numbered error"; exit 1; }'
quiet_4='[ $(wc -c < .err) -lt 65536 ] || { echo "$(wc -c < .err) bytes of stderr"; exit 1; }'

mk() { mkdir -p "$T/$1/out"; }
numeric='LC_NUMERIC\ndecimal_point "<comma>"\nEND LC_NUMERIC\n'
# src_case NAME SOURCE CMD CHECK: a case whose directory holds just "src".
src_case() {
    mk "$1"
    printf '%b' "$2" >"$T/$1/src"
    case_run "$1" "$3" "$4"
}

# ---- 1. an encoding of 8,000 bytes; 60,000 bytes with the codeset file present
for n in 8000 60000; do
    c=enc-$n-bytes
    mk $c
    python3 -c "print('<code_set_name> ISO-8859-1\nCHARMAP\n<U0041> \\\\x41\n<U0100> ' + '\\\\x81' * $n + '\nEND CHARMAP')" >"$T/$c/map"
    printf "$numeric" >"$T/$c/src"
    [ $n = 60000 ] && echo old >"$T/$c/out/ISO-8859-1"
    case_run $c '$L -w701 -c -f map -i src out/loc' "$numbered"
done

# ---- 2. encodings longer than <mb_cur_max>; <mb_cur_max> 0, 256, -5
c=enc-longer-than-mb_cur_max
mk $c
printf '<code_set_name> ISO-8859-1\n<mb_cur_max> 1\nCHARMAP\n<U0041> \\x41\n<U0100> \\x81\\x41\nEND CHARMAP\n' >"$T/$c/map"
printf "$numeric" >"$T/$c/src"
case_run $c '$L -w701 -c -f map -i src out/loc' "$numbered"
for v in 0 256 -5; do
    c=mb_cur_max-$v
    mk $c
    printf '<code_set_name> ISO-8859-1\n<mb_cur_max> %s\nCHARMAP\n<U0041> \\x41\nEND CHARMAP\n' $v >"$T/$c/map"
    printf "$numeric" >"$T/$c/src"
    case_run $c '$L -w701 -c -f map -i src out/loc' "$numbered"
done

# ---- 3. sources from a pipe and a FIFO: a warning, then a later section
src3='LC_CTYPE\ntranslit_start\n<U00C4> "<A>" 12\ntranslit_end\nEND LC_CTYPE\nLC_NUMERIC\ndecimal_point "<comma>"\nEND LC_NUMERIC\n'
both='[ "$rc" = 0 ] && [ -f out/loc/LC_CTYPE ] && [ -f out/loc/LC_NUMERIC ] || { echo "expected exit 0 with LC_CTYPE and LC_NUMERIC, got: $(ls out/loc 2>/dev/null | tr "\n" " ")"; exit 1; }'
src_case source-from-pipe "$src3" 'cat src | $L -w701 -c -f $M -i /dev/stdin out/loc' "$both"
c=source-from-fifo
mk $c
mkfifo "$T/$c/fifo"
src_case $c "$src3" '(cat src > fifo &); $L -w701 -c -f $M -i fifo out/loc' "$both"
c=pipe-source-with-error
mk $c
case_run $c 'printf '"'"'LC_NUMERIC\ndecimal_point "<comma>\n'"'"' | $L -w701 -c -f $M -i /dev/stdin out/loc' "$numbered"

# ---- 4. /dev/zero as the source and as a copied file
c=source-dev-zero
mk $c
case_run $c '$L -w701 -c -f $M -i /dev/zero out/loc' "$numbered"
src_case copy-dev-zero 'LC_NUMERIC\ncopy "/dev/zero"\nEND LC_NUMERIC\n' \
    '$L -w701 -c -f $M -i src out/loc' "$numbered"

# ---- 5. the query mode where TMPDIR cannot hold a file (it needs no scratch file)
c=query-unwritable-tmpdir
mk $c
printf "$numeric" >"$T/$c/src"
"$L" -w -f "$M" -i "$T/$c/src" "$T/$c/out/loc" >/dev/null 2>&1
mkdir -p "$T/$c/ro" && chmod 555 "$T/$c/ro"
# Permissions do not stop root: a directory that does not exist then.
ro=$T/$c/ro
[ "$(id -u)" = 0 ] && ro=$T/$c/missing
case_run $c "TMPDIR=$ro VXSTD_LOCALE_ROOT=out LANG=loc LC_ALL= $build/locale -k decimal_point" \
    '[ "$rc" = 0 ] && [ "$(cat .out)" = "decimal_point=\",\"" ] || { echo "expected decimal_point=\",\", got: $(head -c 200 .out)"; exit 1; }'

# ---- 6. transliteration includes: a tree seven levels deep; a lattice
# xlit_src CASE INCLUDES: the case's source, whose LC_CTYPE includes INCLUDES.
xlit_src() {
    {
        printf 'LC_CTYPE\ntranslit_start\ninclude %s\ntranslit_end\nEND LC_CTYPE\n' "$2"
        printf "$numeric"
    } >"$T/$1/src"
}
# xlit_file FILE INCLUDES LEAF: a translit section that includes INCLUDES
# (none when empty) and, when LEAF is 1, holds the one rule.
xlit_file() {
    {
        echo translit_start
        [ -n "$2" ] && echo "include $2"
        [ "$3" = 1 ] && echo '<U00C4> "<A>"'
        echo translit_end
    } >"$1"
}
c=xlit-include-tree
mk $c
xlit_src $c '"n1"'
for k in $(seq 1 255); do
    inc=
    [ $k -lt 128 ] && inc="\"n$((2 * k))\";\"n$((2 * k + 1))\""
    xlit_file "$T/$c/n$k" "$inc" $((k == 255))
done
compiled='[ "$rc" = 0 ] && [ -f out/loc/LC_NUMERIC ] || { echo "expected exit 0 and the locale"; exit 1; }'
case_run $c '$L -w701 -f $M -i src out/loc' "$compiled"
c=xlit-include-lattice-40
mk $c
xlit_src $c '"a1";"b1"'
for k in $(seq 1 40); do
    inc=
    [ $k -lt 40 ] && inc="\"a$((k + 1))\";\"b$((k + 1))\""
    for f in a b; do xlit_file "$T/$c/$f$k" "$inc" $((k == 40)); done
done
case_run $c '$L -w701 -f $M -i src out/loc' "$compiled"

# ---- 7. an unknown <name> inside a string value
src_case unknown-name-in-string 'LC_NUMERIC\ndecimal_point "<nosuchname>"\nEND LC_NUMERIC\n' \
    '$L -w701 -f $M -i src out/loc' \
    '[ "$rc" = 0 ] && [ -f out/loc/LC_NUMERIC ] && grep -a -q -E "Warning [0-9]{3}: .*<nosuchname>" .err || { echo "expected exit 0, the locale and a warning naming <nosuchname>"; exit 1; }'

# ---- 8. a 16 MiB token in a diagnostic; a 2 GiB file (sparse) as the map
c=token-16MiB
mk $c
python3 -c "print('x' * (16 << 20))" >"$T/$c/huge"
printf "$numeric" >"$T/$c/src"
case_run $c '$L -w701 -c -f huge -i src out/loc' "$numbered; $quiet_4"
c=map-2GiB-of-NUL
mk $c
truncate -s 2G "$T/$c/huge"
printf "$numeric" >"$T/$c/src"
case_run $c '$L -w701 -c -f huge -i src out/loc' "$numbered; $quiet_4"

# ---- 9. the locale operand out/loc/. and . with an LC_CTYPE copy
for form in out/loc/. .; do
    c="operand-${form//\//_}-ctype-copy"
    mk $c
    mkdir -p "$T/$c/out/loc"
    printf 'LC_CTYPE\nupper <A>\nlower <a>\nEND LC_CTYPE\n' >"$T/$c/base"
    printf 'LC_CTYPE\ncopy "base"\nEND LC_CTYPE\n' >"$T/$c/src"
    run="\$L -w701 -f \$M -i src $form"
    [ "$form" = . ] && run="cd out/loc && \$L -w701 -f \$M -i ../../src ."
    case_run "$c" "$run" \
        '[ "$rc" = 0 ] && [ -L out/loc/LC_CTYPE ] && [ -f out/loc/LC_CTYPE ] || { echo "expected out/loc/LC_CTYPE linked to an existing file, got: $(readlink out/loc/LC_CTYPE)"; exit 1; }'
done

# ---- 10. N duplicate entries and N reorder-after lines of one name (3.8 MB)
c=reorder-duplicates-100000
mk $c
{
    printf 'LC_COLLATE\norder_start forward\n<b>\n'
    for i in $(seq 100000); do echo '<a>'; done
    printf '<c>\nUNDEFINED\norder_end\n'
    for i in $(seq 100000); do printf 'reorder-after <c>\n<a>\nreorder-end\n'; done
    printf 'END LC_COLLATE\n'
} >"$T/$c/src"
case_run $c '$L -w701 -c -f $M -i src out/loc' \
    '[ "$rc" = 0 ] && [ -f out/loc/LC_COLLATE ] || { echo "expected exit 0 and LC_COLLATE"; exit 1; }'

# ---- 11. CRLF line ends; junk bytes; NUL bytes
c=source-crlf
mk $c
sed 's/$/\r/' "$root/tests/fixtures/fuzz/full_XX" >"$T/$c/src"
case_run $c '$L -w701 -c -f $M -i src out/loc' \
    'n=$(ls out/loc 2>/dev/null | grep -c "^LC_"); [ "$rc" = 0 ] && [ "$n" = 6 ] || { echo "expected exit 0 and six categories, got $n"; exit 1; }'
somediag='grep -a -q -E "(Error|Warning) [0-9]{3}: " .err || { echo "no numbered diagnostic (exit $rc, $(ls out/loc 2>/dev/null | wc -l) files)"; exit 1; }'
c=source-junk-bytes
mk $c
head -c 4096 /dev/urandom | tr -d '\n' | fold -w 70 >"$T/$c/src"
case_run $c '$L -w701 -f $M -i src out/loc' "$somediag"
c=source-nul-bytes
mk $c
head -c 1000 /dev/zero >"$T/$c/src"
case_run $c '$L -w701 -f $M -i src out/loc' "$somediag"

# ---- 12. -w800 (not a warning code)
src_case w800-turns-on-nothing "$numeric" '$L -w701 -w800 -f $M -i src out/loc' \
    '[ "$rc" = 0 ] && [ ! -s .err ] || { echo "expected exit 0 and no output on stderr"; exit 1; }'

# ---- 13. fuzz.sh with an absolute build directory
c=fuzz-sh-absolute-dir
mk $c
fz=$root/build-hostile-fuzz
if [ $fuzz = 1 ] && command -v clang++ >/dev/null; then
    # The harnesses are built beforehand: building takes minutes, not the run.
    VX_FUZZ_BUILD_DIR=$fz scripts/fuzz.sh 1 scanner_fuzz >/dev/null 2>&1
    # The harnesses are sanitizer builds: no address-space limit for them.
    case_run $c "VX_FUZZ_BUILD_DIR=$fz $root/scripts/fuzz.sh 2 scanner_fuzz" \
        "[ \"\$rc\" = 0 ] && grep -q -E '^stat::number_of_executed_units: [1-9]' $fz/scanner_fuzz.log || { echo 'expected exit 0 and inputs run'; exit 1; }" 1
else
    printf '%-34s %s\n' $c "skipped (--no-fuzz, or no clang)"
fi

echo "$failures case(s) not ok"
[ $check = 1 ] && [ $failures -gt 0 ] && exit 1
exit 0
