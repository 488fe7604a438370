#!/usr/bin/env bash
# Builds localedef and locale, compiles every locale of the bundled nls/ tree
# (the pairs of nls/creation_list) into ./examples-out, and shows them through
# the locale launcher.
#   VX_BUILD_DIR  build directory (default: build)
#   VX_OUT_DIR    output directory (default: examples-out)
#   VX_JOBS       parallel build jobs (default: the number of processors)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${VX_BUILD_DIR:-build}
out=${VX_OUT_DIR:-examples-out}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "${VX_JOBS:-$(nproc 2>/dev/null || echo 2)}" --target localedef locale

mkdir -p "$out"
errs=$(mktemp)
trap 'rm -f "$errs"' EXIT
status=0
"$build/localedef" -g -m nls/creation_list -r nls/charmaps -s nls/src -d "$out" 2>"$errs" || status=$?
cat "$errs" >&2
# A locale that was not created makes the batch exit with 4.
if [ "$status" -ne 0 ]; then
    echo "examples: some locales failed" >&2
    exit 1
fi
echo "examples: compiled locales are in $out/"

# The compiled locales, queried through the launcher.
root=$(cd "$out" && pwd)
echo "examples: VXSTD_LOCALE_ROOT=$out locale -a"
VXSTD_LOCALE_ROOT="$root" "$build/locale" -a
echo "examples: LC_ALL=de_DE.UTF-8 VXSTD_LOCALE_ROOT=$out locale -k LC_ALL"
LC_ALL=de_DE.UTF-8 VXSTD_LOCALE_ROOT="$root" "$build/locale" -k LC_ALL
