#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang and runs each for a while.
#   scripts/fuzz.sh [SECONDS] [HARNESS...]
# SECONDS per harness (default 60); harnesses default to all of fuzz/*_fuzz.cpp.
# They run one after another unless VX_FUZZ_PARALLEL=1. Findings (crash-*,
# timeout-*, leak-*, oom-*) land in build-fuzz/findings/<harness>/; the script
# exits non-zero when any harness found something.
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-60}
shift || true
build=${VX_FUZZ_BUILD_DIR:-build-fuzz}
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVX_FUZZ=ON -DVX_TESTS=OFF >/dev/null
harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
    for f in fuzz/*_fuzz.cpp; do harnesses+=("$(basename "$f" .cpp)"); done
fi
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target "${harnesses[@]}" localedef

# Seeds a harness's corpus from the bundled tree and the test fixtures.
seed() {
    local h=$1 corpus=$2 f n=0
    case $h in
    scanner_fuzz)
        for f in nls/src/* $(find tests/fixtures -type f -size -64k 2>/dev/null); do
            cp "$f" "$corpus/seed-$((n++))"
        done ;;
    charmap_fuzz)
        for f in nls/charmaps/ISO-8859-1 nls/charmaps/ISO-8859-15 nls/charmaps/UTF-8 \
                 $(grep -rl CHARMAP tests/fixtures 2>/dev/null | head -50); do
            { printf '\000'; cat "$f"; } >"$corpus/seed-$((n++))"
            { printf '\001'; cat "$f"; } >"$corpus/seed-$((n++))"
        done ;;
    compiler_fuzz)
        for f in nls/src/*; do
            { printf '\000'; cat nls/charmaps/ISO-8859-1; printf '\n%%%%%%%%\n'; cat "$f"; } \
                >"$corpus/seed-$((n++))"
        done ;;
    query_fuzz)
        "$build/localedef" -w -c -f nls/charmaps/ISO-8859-1 -i nls/src/de_DE \
            "$build/seedlocale" >/dev/null 2>&1 || true
        local i=0
        for f in LC_CTYPE LC_COLLATE LC_MONETARY LC_NUMERIC LC_TIME LC_MESSAGES; do
            [ -f "$build/seedlocale/$f" ] && { printf "\\$(printf %o $i)"; cat "$build/seedlocale/$f"; } \
                >"$corpus/seed-$f"
            i=$((i + 1))
        done
        [ -f "$build/ISO-8859-1" ] && { printf '\006'; cat "$build/ISO-8859-1"; } >"$corpus/seed-codeset"
        ;;
    esac
}

run_one() {
    local h=$1
    local corpus="$build/corpus/$h" findings="$build/findings/$h"
    mkdir -p "$corpus" "$findings"
    # Seeds: the bundled tree, the fixtures and earlier reproducers.
    [ -d "fuzz/seeds/$h" ] && cp -n fuzz/seeds/"$h"/* "$corpus"/ 2>/dev/null || true
    seed "$h" "$corpus"
    ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$build/$h" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 \
        -dict=fuzz/locale.dict -artifact_prefix="$findings/" -print_final_stats=1 \
        -close_fd_mask=${VX_FUZZ_CLOSE_FD_MASK:-3} \
        "$corpus" >"$build/$h.log" 2>&1 || true
    grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$build/$h.log" | sed "s/^/$h /"
    if ls "$findings"/* >/dev/null 2>&1; then
        echo "$h: findings in $findings" >&2
        return 1
    fi
}

status=0
if [ "${VX_FUZZ_PARALLEL:-0}" = 1 ]; then
    pids=()
    for h in "${harnesses[@]}"; do run_one "$h" & pids+=($!); done
    for p in "${pids[@]}"; do wait "$p" || status=1; done
else
    for h in "${harnesses[@]}"; do run_one "$h" || status=1; done
fi
exit $status
