#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang and runs each for a while.
#   scripts/fuzz.sh [SECONDS] [HARNESS...]
# SECONDS per harness (default 60); harnesses default to all of fuzz/*_fuzz.cpp
# (scanner_fuzz, charmap_fuzz, compiler_fuzz, query_fuzz). They run one after
# another unless VX_FUZZ_PARALLEL=1. VX_FUZZ_BUILD_DIR (default build-fuzz;
# relative to the tree, or absolute) holds the build, the corpora
# (corpus/<harness>), a snapshot of the source files the harnesses read while
# they run (snapshot/), each harness's log (<harness>.log, ending with
# libFuzzer's final statistics) and the findings (findings/<harness>/crash-*,
# timeout-*, leak-*, oom-*). The script exits non-zero when any harness found
# something or ran no input at all. Keep a reproducer under
# fuzz/seeds/<harness>/: the next runs start from it and the unit test
# fuzz_regressions_test replays it. Findings of an earlier run are moved to
# findings-before/<harness>/ when a run starts. VX_FUZZ_KEEP_GOING=1 runs
# each harness in libFuzzer's fork mode, which goes on after a finding.
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-60}
shift || true
build=${VX_FUZZ_BUILD_DIR:-build-fuzz}
# Absolute from here on: the harnesses run in directories of their own.
case $build in /*) ;; *) build="$PWD/$build" ;; esac
jobs=${VX_FUZZ_JOBS:-$(nproc 2>/dev/null || echo 2)}
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVX_FUZZ=ON -DVX_TESTS=OFF >/dev/null
harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
    for f in fuzz/*_fuzz.cpp; do harnesses+=("$(basename "$f" .cpp)"); done
fi
cmake --build "$build" -j "$jobs" --target "${harnesses[@]}" localedef

# The harnesses read sources and maps while they run; give them a copy so
# that later edits of the tree do not change a run.
snap="$build/snapshot"
rm -rf "$snap"
mkdir -p "$snap/tests"
cp -r nls "$snap/"
cp -r tests/fixtures "$snap/tests/"
export VX_FUZZ_SOURCE="$snap"

# One compiler input: flags byte, map, "\n%%%%\n", source.
compiler_seed() {
    { printf "\\$(printf %o "$1")"; cat "$2"; printf '\n%%%%%%%%\n'; cat "$3"; } >"$4"
}

# Seeds a harness's corpus from the bundled tree and the test fixtures.
seed() {
    local h=$1 corpus=$2 f n=0 fl
    local fx=tests/fixtures
    # Small maps only (the bundled UTF-8 and EUC-JP ones take a tenth of a
    # second each); the fixtures have the same shapes.
    local maps=(nls/charmaps/ISO-8859-1 nls/charmaps/ISO-8859-15 "$fx"/fuzz/UTF-8
                "$fx"/fuzz/EUC-JP "$fx"/def/utf8.cm "$fx"/time/utf8.cm
                "$fx"/monetary/latin1.cm "$fx"/collate/ISO-8859-1 "$fx"/collate/UTF-8)
    local sources=(nls/src/* "$fx"/fuzz/full_XX "$fx"/fuzz/reorder_XX "$fx"/query/xx_XX "$fx"/query2/*.src
                   "$fx"/monetary/de_DE "$fx"/monetary/parens "$fx"/messages/en_US
                   "$fx"/time/ja_JP)
    case $h in
    scanner_fuzz)
        for f in "${sources[@]}" "${maps[@]}"; do cp "$f" "$corpus/seed-$((n++))"; done ;;
    charmap_fuzz)
        # Flags: 0 plain, 1 UTF-8 reader, 8 wide values from the host's locale.
        for f in "${maps[@]}"; do
            for fl in 0 1 9; do
                { printf "\\$(printf %o $fl)"; cat "$f"; } >"$corpus/seed-$((n++))"
            done
        done ;;
    compiler_fuzz)
        # Flags: 1 -c, 4 UTF-8 map name, 64 copy finds the bundled sources,
        # 128 the result is printed back by the query mode.
        for f in "${sources[@]}"; do
            compiler_seed 193 nls/charmaps/ISO-8859-1 "$f" "$corpus/seed-$((n++))"
        done
        compiler_seed 0 nls/charmaps/ISO-8859-1 "$fx"/fuzz/full_XX "$corpus/seed-$((n++))"
        compiler_seed 133 "$fx"/fuzz/UTF-8 "$fx"/fuzz/full_XX "$corpus/seed-$((n++))"
        compiler_seed 129 "$fx"/fuzz/EUC-JP "$fx"/fuzz/full_XX "$corpus/seed-$((n++))"
        compiler_seed 133 "$fx"/time/utf8.cm "$fx"/time/ja_JP "$corpus/seed-$((n++))"
        compiler_seed 133 "$fx"/collate/UTF-8 "$fx"/query2/utf8_collate.src "$corpus/seed-$((n++))"
        compiler_seed 129 "$fx"/collate/ISO-8859-1 "$fx"/query2/elements.src "$corpus/seed-$((n++))"
        compiler_seed 129 "$fx"/monetary/latin1.cm "$fx"/monetary/de_DE "$corpus/seed-$((n++))"
        ;;
    query_fuzz)
        # The harness writes them itself from its compiled seed locales.
        export VX_FUZZ_QUERY_CORPUS="$corpus" ;;
    esac
}

# Inputs a harness ran, from its log: the final statistics, fork mode's
# summary, or the last status line; empty when there is none of them.
executed_units() {
    local n
    n=$(sed -n 's/^stat::number_of_executed_units: *\([0-9][0-9]*\).*/\1/p' "$1" | tail -1)
    [ -n "$n" ] || n=$(sed -n 's/^Done \([0-9][0-9]*\) runs.*/\1/p' "$1" | tail -1)
    [ -n "$n" ] || n=$(sed -n 's/^#\([0-9][0-9]*\)[^0-9].*/\1/p' "$1" | tail -1)
    echo "$n"
}

run_one() {
    local h=$1
    local corpus="$build/corpus/$h" findings="$build/findings/$h" tmp="$build/tmp/$h"
    if ls "$findings"/* >/dev/null 2>&1; then
        mkdir -p "$build/findings-before/$h"
        mv "$findings"/* "$build/findings-before/$h"/
    fi
    mkdir -p "$corpus" "$findings"
    rm -rf "$tmp"
    mkdir -p "$tmp"
    # Seeds: the bundled tree, the fixtures and earlier reproducers.
    [ -d "fuzz/seeds/$h" ] && cp fuzz/seeds/"$h"/* "$corpus"/ 2>/dev/null || true
    seed "$h" "$corpus"
    # Scratch files in a directory of our own, removed afterwards even when
    # a harness dies. The artifact prefix is absolute: the compiler harness
    # runs in its scratch directory.
    local extra=()
    [ "${VX_FUZZ_KEEP_GOING:-0}" = 1 ] &&
        extra=(-fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
    TMPDIR="$tmp" \
    ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$build/$h" "${extra[@]}" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 \
        -max_len="${VX_FUZZ_MAX_LEN:-65536}" \
        -dict=fuzz/locale.dict -artifact_prefix="$findings/" -print_final_stats=1 \
        -close_fd_mask=${VX_FUZZ_CLOSE_FD_MASK:-3} \
        "$corpus" >"$build/$h.log" 2>&1 </dev/null || true
    rm -rf "$tmp"
    { grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb|^Done' "$build/$h.log" ||
        grep -E '^#[0-9]+: cov' "$build/$h.log" | tail -1; } | sed "s/^/$h /"
    if ls "$findings"/* >/dev/null 2>&1; then
        echo "$h: findings in $findings" >&2
        return 1
    fi
    # A harness that never started (a wrong path, a missing corpus) must not
    # pass for one that found nothing.
    local runs
    runs=$(executed_units "$build/$h.log")
    if [ "${runs:-0}" -eq 0 ]; then
        echo "$h: ran no input (see $build/$h.log)" >&2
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
