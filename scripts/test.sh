#!/usr/bin/env bash
# Checks the shape of the tree (scripts/house-check.sh), then builds and runs
# the whole test suite twice: a normal build and one under AddressSanitizer +
# UndefinedBehaviorSanitizer.
#
#   scripts/test.sh [--quick]
#
# --quick (or VX_TEST_QUICK=1) runs the normal build only, for a quick look;
# CI runs both. VX_TEST_JOBS sets the parallel build and test jobs (default:
# the number of processors).
set -euo pipefail
cd "$(dirname "$0")/.."

quick=${VX_TEST_QUICK:-0}
for arg in "$@"; do
    case $arg in
        --quick) quick=1 ;;
        -h|--help) sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "test.sh: unknown argument '$arg' (try --help)" >&2; exit 2 ;;
    esac
done
jobs=${VX_TEST_JOBS:-$(nproc 2>/dev/null || echo 2)}
case $jobs in
    ''|*[!0-9]*|0) echo "test.sh: VX_TEST_JOBS must be a positive number, not '$jobs'" >&2; exit 2 ;;
esac

run_suite() {
    local dir=$1; shift
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
    ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

# The house first: folder cycles, stray mutable state, layers that differ
# from the includes fail before anything is built.
scripts/house-check.sh --quiet

run_suite build
if [ "$quick" = 1 ]; then
    echo "test.sh: quick run: the sanitizer build was skipped"
    exit 0
fi
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_suite build-asan -DVX_SANITIZE=ON
