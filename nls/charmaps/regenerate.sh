#!/usr/bin/env bash
# Rewrites the bundled character maps with the project's vx_mkcharmap, which
# takes every encoding from the host's iconv. Usage: regenerate.sh VX_MKCHARMAP
# The UTF-8 map is a subset (Latin, Greek, Cyrillic, general punctuation,
# currency and letterlike symbols, CJK symbols and kana, CJK ideographs,
# full-width forms) in range form, so that it stays small.
set -euo pipefail
tool=${1:?usage: regenerate.sh path/to/vx_mkcharmap}
cd "$(dirname "$0")"
"$tool" ISO-8859-1 > ISO-8859-1
"$tool" ISO-8859-15 > ISO-8859-15
"$tool" --ranges EUC-JP > EUC-JP
"$tool" --ranges --range 0-24F --range 370-3FF --range 400-4FF --range 2000-206F \
    --range 20A0-20CF --range 2100-218F --range 3000-30FF --range 4E00-9FFF \
    --range FF00-FFEF UTF-8 > UTF-8
