#!/usr/bin/env bash
# Builds localedef in Release mode and times it on large real-world inputs
# against the host's /usr/bin/localedef (where installed), and against the
# floor (the project's vx_floor: reading and tokenizing the same inputs and
# writing as many bytes as the compile writes), in paired runs:
# the two commands in turn, A B A B ..., each run measured as a whole
# process by /usr/bin/time (wall seconds, peak resident memory). Prints one
# table: the medians and the median of the pairwise time ratios.
#
# Usage: scripts/bench.sh [--runs N] [--skip-batch] [--only NAME] [--keep]
#                         [--conv-mb N] [--skip-tools]
#   --runs N      counted runs of each command (default 5; one warm-up run
#                 of each comes first)
#   --skip-batch  leave out the slow workload of every SUPPORTED pair
#   --only NAME   run one workload only (its name in the table)
#   --keep        keep the work directory (its path is printed)
#   --conv-mb N   size of the vxconv inputs in MiB (default 500)
#   --skip-tools  leave out vxsort and vxconv (against sort and iconv)
#
# The inputs come from the host's /usr/share/i18n: the compressed character
# maps are unpacked into a work directory, the sources are linked there
# beside a few of the script's own. A workload whose command fails is
# reported as failing in the table; the others still run.
set -uo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)

runs=5
skip_batch=0
only=""
keep=0
conv_mb=500
skip_tools=0
while [ $# -gt 0 ]; do
    case $1 in
    --runs) runs=${2:?--runs needs a number}; shift 2 ;;
    --skip-batch) skip_batch=1; shift ;;
    --only) only=${2:?--only needs a name}; shift 2 ;;
    --keep) keep=1; shift ;;
    --conv-mb) conv_mb=${2:?--conv-mb needs a number}; shift 2 ;;
    --skip-tools) skip_tools=1; shift ;;
    -h|--help) sed -n '2,20p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "bench.sh: unknown argument $1" >&2; exit 2 ;;
    esac
done

i18n=/usr/share/i18n
host_ld=/usr/bin/localedef
host_locale=/usr/bin/locale
timer=/usr/bin/time
if [ ! -x "$timer" ]; then
    echo "bench.sh: $timer (GNU time) is needed to measure runs" >&2
    exit 2
fi
if [ ! -d "$i18n/locales" ] || [ ! -d "$i18n/charmaps" ]; then
    echo "bench.sh: the host's locale sources ($i18n) are not installed" >&2
    exit 2
fi
have_host=0
[ -x "$host_ld" ] && have_host=1

build=$repo/build-release
echo "Building Release in $build ..." >&2
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVX_TESTS=OFF >/dev/null &&
    cmake --build "$build" -j "$(nproc)" --target localedef locale vx_mkcharmap vx_floor vxsort vxconv >/dev/null || {
    echo "bench.sh: the Release build failed" >&2
    exit 1
}
vx=$build/localedef
floor=$build/vx_floor

work=$(mktemp -d "${TMPDIR:-/tmp}/vxbench.XXXXXX")
if [ "$keep" = 1 ]; then
    echo "Work directory: $work" >&2
else
    trap 'rm -rf "$work"' EXIT
fi

# ---- inputs ----
mkdir -p "$work/charmaps" "$work/src" "$work/all"
unpack_map() {  # name: the host's map, unpacked once
    local m=$1
    [ -e "$work/charmaps/$m" ] && return 0
    if [ -e "$i18n/charmaps/$m.gz" ]; then
        gzip -dc "$i18n/charmaps/$m.gz" >"$work/charmaps/$m"
    elif [ -e "$i18n/charmaps/$m" ]; then
        cp "$i18n/charmaps/$m" "$work/charmaps/$m"
    else
        return 1
    fi
}
unpack_map UTF-8
for f in "$i18n"/locales/*; do ln -s "$f" "$work/src/"; done
# The common collation table alone, and a locale with the full LC_CTYPE of
# de_DE for the query.
printf 'LC_COLLATE\ncopy "iso14651_t1_common"\nEND LC_COLLATE\n' >"$work/src/vx_collate"
{
    printf 'LC_CTYPE\ncopy "de_DE"\nEND LC_CTYPE\n'
    printf 'LC_COLLATE\norder_start forward\n<U0041>\n<U0061>\nUNDEFINED\norder_end\nEND LC_COLLATE\n'
    for c in LC_MONETARY LC_NUMERIC LC_TIME LC_MESSAGES; do
        printf '%s\ncopy "de_DE"\nEND %s\n' "$c" "$c"
    done
} >"$work/src/vx_query"
# Sources resolve their copies next to themselves; VXSTD_SRC_ROOT/src is
# the fallback.
mkdir -p "$work/root" && ln -s "$work/src" "$work/root/src"
export VXSTD_SRC_ROOT=$work/root

# inputs_of SOURCE: the map-independent files a compile of SOURCE reads, the
# source and everything it copies or includes, found next to it.
inputs_of() {
    local todo=("$1") seen=" " f n
    while [ ${#todo[@]} -gt 0 ]; do
        f=${todo[0]}; todo=("${todo[@]:1}")
        case $seen in *" $f "*) continue ;; esac
        seen+="$f "
        echo "$work/src/$f"
        for n in $(grep -oE '^[[:space:]]*(copy|include)[[:space:]]+"[^"]+"' "$work/src/$f" |
                   sed -E 's/.*"([^"]+)"/\1/'); do
            [ -e "$work/src/$n" ] && todo+=("$n")
        done
    done
}

# floor_cmd MAP SOURCE COMPILE: the floor of COMPILE (a localedef command
# writing into $out), measured by one run of it first.
floor_cmd() {
    local map=$1 src=$2 compile=$3 bytes
    rm -rf "$work/out-f" && mkdir -p "$work/out-f"
    (export out=$work/out-f; bash -c "$compile") >/dev/null 2>&1
    bytes=$(find "$work/out-f" -type f -printf '%s\n' | awk '{s += $1} END {print s + 0}')
    printf "'%s' --write \"\$out/floor\" %s '%s'" "$floor" "$bytes" "$map"
    [ -n "$src" ] && inputs_of "$src" | while read -r f; do printf " '%s'" "$f"; done
}

# ---- measuring ----

# run_once DIR CMD...: one timed run, the output directory DIR made empty
# first; prints "status wall_seconds peak_kib". The wall time is taken
# around the timer to the microsecond (the timer's own is in centiseconds).
run_once() {
    local dir=$1; shift
    rm -rf "$dir" && mkdir -p "$dir"
    local t0=$EPOCHREALTIME
    "$timer" -f '%x %M %U %S' -o "$work/.t" "$@" >/dev/null 2>"$work/.err"
    local t1=$EPOCHREALTIME
    local status peak user sys
    read -r status peak user sys < <(tail -n 1 "$work/.t")
    echo "$status $(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f", b - a }') $peak $(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.2f", u + s }')"
}

median() { sort -g | awk '{a[NR]=$1} END {if (NR == 0) print "nan"; else if (NR % 2) print a[(NR+1)/2]; else printf "%.3f\n", (a[NR/2]+a[NR/2+1])/2}'; }

rows=()
failures=()

# bench NAME RUNS WARMUP "SETUP_A" "CMD_A" "SETUP_B" "CMD_B"
#   CMD_A is this project, CMD_B the host (empty: not measured). Each runs
#   through bash -c; $out names its output directory (made empty first).
bench() {
    local name=$1 n=$2 warm=$3 cmd_a=$4 cmd_b=$5
    if [ -n "$only" ] && [ "$only" != "$name" ]; then return; fi
    echo "Running $name ..." >&2
    local i r status_a=0 status_b=0
    : >"$work/a.times"; : >"$work/b.times"; : >"$work/ratios"; : >"$work/cpu-ratios"
    for ((i = 0; i < warm + n; i++)); do
        r=$(export out=$work/out-a; run_once "$out" bash -c "$cmd_a")
        local sa wa ma ca; read -r sa wa ma ca <<<"$r"
        [ "$sa" = 0 ] || { status_a=$sa; cp "$work/.err" "$work/a.err"; }
        local sb=0 wb="" mb="" cb=""
        if [ -n "$cmd_b" ]; then
            r=$(export out=$work/out-b; run_once "$out" bash -c "$cmd_b")
            read -r sb wb mb cb <<<"$r"
            [ "$sb" = 0 ] || status_b=$sb
        fi
        [ "$i" -lt "$warm" ] && continue
        echo "$wa $ma $ca" >>"$work/a.times"
        if [ -n "$cmd_b" ]; then
            echo "$wb $mb $cb" >>"$work/b.times"
            awk -v a="$wa" -v b="$wb" 'BEGIN { if (b > 0) printf "%.2f\n", a / b }' >>"$work/ratios"
            awk -v a="$ca" -v b="$cb" 'BEGIN { if (b > 0) printf "%.2f\n", a / b }' >>"$work/cpu-ratios"
        fi
    done
    local ta ma_ tb="-" mb_="-" rt="-" rm="-" rc="-"
    ta=$(awk '{printf "%.3f\n", $1}' "$work/a.times" | median)
    ma_=$(awk '{printf "%.1f\n", $2 / 1024}' "$work/a.times" | median)
    if [ -n "$cmd_b" ]; then
        tb=$(awk '{printf "%.3f\n", $1}' "$work/b.times" | median)
        mb_=$(awk '{printf "%.1f\n", $2 / 1024}' "$work/b.times" | median)
        rt=$(median <"$work/ratios")
        rc=$(median <"$work/cpu-ratios")
        rm=$(awk -v a="$ma_" -v b="$mb_" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }')
    fi
    local note=""
    if [ "$status_a" != 0 ]; then
        note="FAILS (exit $status_a): $(grep -m1 -oE '(Error|ERROR|Unable).*' "$work/a.err" | cut -c1-70)"
        failures+=("$name")
    fi
    [ "$status_b" != 0 ] && note="${note:+$note; }host exit $status_b"
    rows+=("$(printf '%-38s %9s %9s %9s %9s %7s %7s %7s  %s' "$name" "$tb" "$mb_" "$ta" "$ma_" "$rt" "$rc" "$rm" "$note")")
}

host_or_empty() { [ "$have_host" = 1 ] && printf '%s' "$1"; }

bench "de_DE, UTF-8 map" "$runs" 1 \
    "'$vx' -c -f '$work/charmaps/UTF-8' -i '$work/src/de_DE' \"\$out/de_DE.UTF-8\"" \
    "$(host_or_empty "'$host_ld' -c -f '$work/charmaps/UTF-8' -i '$work/src/de_DE' \"\$out/de_DE.UTF-8\"")"

bench "POSIX source, UTF-8 map" "$runs" 1 \
    "'$vx' -c -f '$work/charmaps/UTF-8' -i '$work/src/POSIX' \"\$out/POSIX.UTF-8\"" \
    "$(host_or_empty "'$host_ld' -c -f '$work/charmaps/UTF-8' -i '$work/src/POSIX' \"\$out/POSIX.UTF-8\"")"

bench "iso14651_t1_common, UTF-8 map" "$runs" 1 \
    "'$vx' -c -f '$work/charmaps/UTF-8' -i '$work/src/vx_collate' \"\$out/coll.UTF-8\"" \
    "$(host_or_empty "'$host_ld' -c -f '$work/charmaps/UTF-8' -i '$work/src/vx_collate' \"\$out/coll.UTF-8\"")"

if [ -z "$only" ] || [ "$only" = "every code point, POSIX source" ]; then
    "$build/vx_mkcharmap" UTF-8 >"$work/all/UTF-8"
fi
bench "every code point, POSIX source" "$runs" 1 \
    "'$vx' -c -f '$work/all/UTF-8' -i '$work/src/POSIX' \"\$out/POSIX.UTF-8\"" \
    "$(host_or_empty "'$host_ld' -c -f '$work/all/UTF-8' -i '$work/src/POSIX' \"\$out/POSIX.UTF-8\"")"

# Against the floor: the same compiles beside the least work their inputs
# and outputs take.
de_compile="'$vx' -c -f '$work/charmaps/UTF-8' -i '$work/src/de_DE' \"\$out/de_DE.UTF-8\""
all_compile="'$vx' -c -f '$work/all/UTF-8' -i '$work/src/POSIX' \"\$out/POSIX.UTF-8\""
if [ -z "$only" ] || [ "$only" = "de_DE, UTF-8 map / floor" ]; then
    bench "de_DE, UTF-8 map / floor" "$runs" 1 "$de_compile" \
        "$(floor_cmd "$work/charmaps/UTF-8" de_DE "$de_compile")"
fi
if [ -z "$only" ] || [ "$only" = "every code point / floor" ]; then
    [ -e "$work/all/UTF-8" ] || "$build/vx_mkcharmap" UTF-8 >"$work/all/UTF-8"
    bench "every code point / floor" "$runs" 1 "$all_compile" \
        "$(floor_cmd "$work/all/UTF-8" POSIX "$all_compile")"
fi
# The map reader by size: a source that asks nothing of the map, so that
# reading it and writing its conversion tables is the whole compile. Linear
# reading keeps the seconds per character flat from row to row.
printf 'LC_NUMERIC\ndecimal_point "<period>"\nthousands_sep ""\ngrouping -1\nEND LC_NUMERIC\n' \
    >"$work/src/vx_map_only"
for size in 10000:270F 100000:1869F 1112064:10FFFF; do
    chars=${size%%:*}; last=${size#*:}
    name="map of $chars characters / floor"
    if [ -n "$only" ] && [ "$only" != "$name" ]; then continue; fi
    "$build/vx_mkcharmap" --range "0-$last" UTF-8 >"$work/all/UTF-8-$chars"
    map_compile="'$vx' -c -f '$work/all/UTF-8-$chars' -i '$work/src/vx_map_only' \"\$out/m.UTF-8\""
    bench "$name" "$runs" 1 "$map_compile" \
        "$(floor_cmd "$work/all/UTF-8-$chars" vx_map_only "$map_compile")"
done

# The query: both compile the same source once; the host's query tool
# takes the six categories by name (it has no LC_ALL operand).
if [ -z "$only" ] || [ "${only#locale}" != "$only" ]; then
    mkdir -p "$work/q-vx" "$work/q-host"
    "$vx" -c -f "$work/charmaps/UTF-8" -i "$work/src/vx_query" "$work/q-vx/vxq.UTF-8" \
        >/dev/null 2>&1
    [ "$have_host" = 1 ] && [ -x "$host_locale" ] &&
        "$host_ld" -c -f "$work/charmaps/UTF-8" -i "$work/src/vx_query" \
            "$work/q-host/vxq.UTF-8" >/dev/null 2>&1
fi
host_query=""
[ "$have_host" = 1 ] && [ -x "$host_locale" ] &&
    host_query="LOCPATH='$work/q-host' LC_ALL=vxq.UTF-8 '$host_locale' -k LC_CTYPE LC_COLLATE LC_MONETARY LC_NUMERIC LC_TIME LC_MESSAGES"
bench "locale -k LC_ALL, UTF-8" "$((runs < 11 ? 11 : runs))" 1 \
    "LC_ALL=vxq.UTF-8 VXSTD_LOCALE_ROOT='$work/q-vx' '$vx' --locale-mode -k LC_ALL" \
    "$host_query"

# The everyday queries, one program start each, against the host's locale
# on the same source.
for q in "-k LC_TIME" "-a" ""; do
    name="locale${q:+ $q}, UTF-8"
    host_q=""
    [ -n "$host_query" ] &&
        host_q="LOCPATH='$work/q-host' LC_ALL=vxq.UTF-8 '$host_locale' $q"
    bench "$name" "$((runs < 11 ? 11 : runs))" 1 \
        "LC_ALL=vxq.UTF-8 VXSTD_LOCALE_ROOT='$work/q-vx' '$build/locale' $q" "$host_q"
done

# Every pair of the host's SUPPORTED list: this project's batch against the
# host compiling them one after another. One run each, no warm-up.
if [ "$skip_batch" = 0 ] && { [ -z "$only" ] || [ "$only" = "all SUPPORTED pairs" ]; }; then
    : >"$work/list"
    : >"$work/host-batch.sh"
    while read -r locale map; do
        case $locale in \#*|"") continue ;; esac
        unpack_map "$map" || continue
        src=${locale%%.*}
        echo "$src $map" >>"$work/list"
        # The name the batch gives the pair.
        printf "'%s' -c -f '%s' -i '%s' \"\$out/%s\" >/dev/null 2>&1\n" "$host_ld" \
            "$work/charmaps/$map" "$work/src/$src" "${src%%.*}.${map%%.*}" >>"$work/host-batch.sh"
    done <"$i18n/SUPPORTED"
    echo "true" >>"$work/host-batch.sh"
    pairs_note="; all SUPPORTED pairs: $(wc -l <"$work/list") pairs, -j $(nproc)"
    bench "all SUPPORTED pairs" 1 0 \
        "'$vx' -g -j '$(nproc)' -m '$work/list' -r '$work/charmaps' -s '$work/src' -d \"\$out\"" \
        "$(host_or_empty "bash '$work/host-batch.sh'")"
fi

# ---- vxsort against sort, vxconv against iconv ----
# The inputs are generated: 1M words of German letters (case, umlauts,
# hyphens, numbers) and of Japanese kana and kanji; for the conversions
# text in EUC-JP (JIS X 0208 kanji rows 16-46, kana, ASCII) and in
# GB18030 (GB2312 hanzi rows 16-54, ASCII), each in UTF-8 by the host's
# iconv. Each pair is compiled by both compilers from the same source.
tool_rows() {
    local want
    for want in "vxsort de_DE, 1M lines" "vxsort ja_JP, 1M lines" "vxconv UTF-8 to EUC-JP" \
        "vxconv EUC-JP to UTF-8" "vxconv GB18030 to UTF-8"; do
        [ -z "$only" ] || [ "$only" = "$want" ] && return 0
    done
    return 1
}
if [ "$skip_tools" = 0 ] && tool_rows && [ "$have_host" = 1 ] && command -v iconv >/dev/null; then
    echo "Generating the inputs of vxsort and vxconv ..." >&2
    mkdir -p "$work/tools/host" "$work/tools/vx"
    for pair in de_DE:UTF-8 ja_JP:UTF-8 ja_JP:EUC-JP zh_CN:GB18030; do
        src=${pair%%:*} map=${pair##*:}
        unpack_map "$map" || continue
        "$host_ld" -c -f "$work/charmaps/$map" -i "$work/src/$src" "$work/tools/host/$src.$map" \
            >/dev/null 2>&1
        "$vx" -c -f "$work/charmaps/$map" -i "$work/src/$src" "$work/tools/vx/$src.$map" \
            >/dev/null 2>&1
    done
    # Lines of 3 to 14 letters; every tenth with a hyphen, every tenth a number.
    LC_ALL=C awk 'BEGIN {
        srand(1); n = split("a b c d e f g h i j k l m n o p q r s t u v w x y z A B C D E F G H I J K L M N O P Q R S T U V W X Y Z \303\244 \303\266 \303\274 \303\237 \303\204 \303\226 \303\234", L, " ")
        for (i = 0; i < 1000000; i++) {
            w = ""; k = 3 + int(rand() * 12)
            for (j = 0; j < k; j++) { w = w L[1 + int(rand() * n)]; if (j == 2 && rand() < 0.1) w = w "-" }
            if (rand() < 0.1) w = w " " int(rand() * 1000)
            print w
        } }' >"$work/tools/de.txt"
    # EUC-JP bytes: kana (row 4 and 5) and kanji rows 16-46.
    LC_ALL=C awk -v lines=1000000 'BEGIN {
        srand(2)
        for (i = 0; i < lines; i++) {
            w = ""; k = 2 + int(rand() * 9)
            for (j = 0; j < k; j++) {
                if (rand() < 0.5) w = w sprintf("%c%c", 164 + int(rand() * 2), 161 + int(rand() * 83))
                else w = w sprintf("%c%c", 176 + int(rand() * 31), 161 + int(rand() * 94))
            }
            print w
        } }' >"$work/tools/ja.euc"
    iconv -f EUC-JP -t UTF-8 "$work/tools/ja.euc" >"$work/tools/ja.txt"
    # The conversion inputs: lines of words and two-byte characters, then
    # repeated up to the size.
    gen_text() {  # lead_lo lead_count: the two-byte region, EUC or GB style
        LC_ALL=C awk -v lo="$1" -v cnt="$2" 'BEGIN {
            srand(3); split("the data 2024 ok id=42 x", W, " ")
            for (i = 0; i < 200000; i++) {
                w = ""; k = 5 + int(rand() * 36)
                for (j = 0; j < k; j++) {
                    if (rand() < 0.25) w = w W[1 + int(rand() * 6)] " "
                    else w = w sprintf("%c%c%c%c", lo + int(rand() * cnt), 161 + int(rand() * 94),
                                       lo + int(rand() * cnt), 161 + int(rand() * 94))
                }
                print w
            } }'
    }
    repeat_to() {  # file size_mb: the file repeated up to the size
        local f=$1 mb=$2
        local size; size=$(stat -c %s "$f")
        local times=$(( (mb * 1048576 + size - 1) / size ))
        for ((i = 0; i < times; i++)); do cat "$f"; done | head -c $((mb * 1048576)) >"$f.big"
    }
    gen_text 176 31 >"$work/tools/jp.seed.euc"
    iconv -f EUC-JP -t UTF-8 "$work/tools/jp.seed.euc" >"$work/tools/jp.utf8"
    gen_text 176 39 >"$work/tools/zh.seed.gb"
    iconv -f GB18030 -t UTF-8 "$work/tools/zh.seed.gb" >"$work/tools/zh.utf8"
    repeat_to "$work/tools/jp.utf8" "$conv_mb"
    iconv -f UTF-8 -t EUC-JP "$work/tools/jp.utf8.big" >"$work/tools/jp.euc.big"
    repeat_to "$work/tools/zh.utf8" "$conv_mb"
    iconv -f UTF-8 -t GB18030 "$work/tools/zh.utf8.big" >"$work/tools/zh.gb.big"
    rm -f "$work/tools/"*.seed.* "$work/tools/jp.utf8" "$work/tools/zh.utf8"

    t=$work/tools
    for lc in de_DE ja_JP; do
        f=$t/${lc%%_*}.txt
        bench "vxsort $lc, 1M lines" "$runs" 1 \
            "LC_ALL='$t/vx/$lc.UTF-8' '$build/vxsort' '$f' >\"\$out/sorted\"" \
            "LOCPATH='$t/host' LC_ALL=$lc.UTF-8 sort '$f' >\"\$out/sorted\""
    done
    bench "vxconv UTF-8 to EUC-JP" "$runs" 1 \
        "'$build/vxconv' -f UTF-8 -t '$t/vx/EUC-JP' '$t/jp.utf8.big' >/dev/null" \
        "iconv -f UTF-8 -t EUC-JP '$t/jp.utf8.big' >/dev/null"
    bench "vxconv EUC-JP to UTF-8" "$runs" 1 \
        "'$build/vxconv' -f '$t/vx/EUC-JP' -t UTF-8 '$t/jp.euc.big' >/dev/null" \
        "iconv -f EUC-JP -t UTF-8 '$t/jp.euc.big' >/dev/null"
    bench "vxconv GB18030 to UTF-8" "$runs" 1 \
        "'$build/vxconv' -f '$t/vx/GB18030' -t UTF-8 '$t/zh.gb.big' >/dev/null" \
        "iconv -f GB18030 -t UTF-8 '$t/zh.gb.big' >/dev/null"
    tools_note="; vxconv inputs: $conv_mb MiB"
fi

echo
echo "Medians of $runs paired runs (Release build; the batch: one run${pairs_note:-}${tools_note:-}; the query: at least 11);"
echo "time in seconds, peak resident memory of the largest process in MiB; ratio = this project / ref"
echo "(time x: wall time, cpu x: user + system time); ref: the host's program, or the floor where the"
echo "workload says so."
printf '%-38s %9s %9s %9s %9s %7s %7s %7s  %s\n' "workload" "ref s" "ref MiB" "vx s" "vx MiB" \
    "time x" "cpu x" "mem x" "note"
for r in "${rows[@]}"; do echo "$r"; done
[ "${#failures[@]}" -eq 0 ] || echo "failing workloads: ${failures[*]}"
exit 0
