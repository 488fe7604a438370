#!/usr/bin/env bash
# CI step: a short run of every fuzz harness, all at once (45 s each by
# default, VX_FUZZ_CI_SECONDS overrides), in a build directory of its own.
# Fails when a harness finds anything and prints what it found.
set -euo pipefail
cd "$(dirname "$0")/.."

# clang with the libFuzzer and sanitizer runtimes.
if ! command -v clang++ >/dev/null || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq clang libclang-rt-dev
fi

build=${VX_FUZZ_BUILD_DIR:-build-fuzz-ci}
export VX_FUZZ_BUILD_DIR=$build VX_FUZZ_PARALLEL=1
if ! scripts/fuzz.sh "${VX_FUZZ_CI_SECONDS:-45}"; then
    for log in "$build"/*_fuzz.log; do
        h=$(basename "$log" .log)
        ls "$build/findings/$h"/* >/dev/null 2>&1 || continue
        echo "==== $h: $(ls "$build/findings/$h")"
        grep -E -A25 '^==[0-9]+==ERROR|^SUMMARY|deadly signal|ALARM|out-of-memory' "$log" | head -60
    done
    exit 1
fi
