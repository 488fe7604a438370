#!/usr/bin/env bash
# Sort order against the host, for every UTF-8 locale of the host's
# SUPPORTED list: a word list over the locale's own letters, digits,
# punctuation, combining marks and collating elements (taken from its
# source and the blocks of its scripts) is sorted by vxsort with our
# compiled locale and by the host's strxfrm keys with the host-built one;
# one line per locale says whether the two orders are identical.
#   --build DIR       build directory with localedef and vxsort (default: build)
#   --host-cache DIR  host-built locales, one directory per SUPPORTED name, as
#                     scripts/survey.sh --host-cache leaves them (default:
#                     /tmp/vx-survey-host; only read)
#   --work DIR        work directory (default: a fresh one under /tmp); our
#                     compiled locales are kept there and reused
#   --words N         random words per locale besides the systematic ones
#                     (default: 3000)
#   --jobs N          parallel compiles (default: 4)
#   --only REGEX      only the SUPPORTED names that match (grep -E)
#   --show N          differing lines shown per locale (default: 3)
# Exit status 0 when every locale agrees, 1 otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build host=/tmp/vx-survey-host work="" words=3000 jobs=4 only="" show=3
while [ $# -gt 0 ]; do
    case $1 in
        --build) build=$2; shift 2 ;;
        --host-cache) host=$2; shift 2 ;;
        --work) work=$2; shift 2 ;;
        --words) words=$2; shift 2 ;;
        --jobs) jobs=$2; shift 2 ;;
        --only) only=$2; shift 2 ;;
        --show) show=$2; shift 2 ;;
        *) echo "peer-order: unknown argument $1" >&2; exit 2 ;;
    esac
done
src=/usr/share/i18n
if [ ! -f "$src/SUPPORTED" ] || [ ! -x /usr/bin/localedef ]; then
    echo "peer-order: needs the host's $src and /usr/bin/localedef; skipped" >&2
    exit 0
fi
command -v python3 >/dev/null || { echo "peer-order: needs python3" >&2; exit 1; }
command -v cc >/dev/null || { echo "peer-order: needs a C compiler" >&2; exit 1; }
build=$(cd "$build" && pwd)
work=${work:-$(mktemp -d /tmp/vxorder.XXXXXX)}
mkdir -p "$work/vx" "$work/words" "$work/out"
[ -f "$work/UTF-8" ] || zcat "$src/charmaps/UTF-8.gz" > "$work/UTF-8"

# The host's order: lines by their strxfrm keys, equal keys by their bytes
# (as vxsort breaks ties).
cat > "$work/hostsort.c" <<'C'
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
struct line { char* text; char* key; };
static int by_key(const void* a, const void* b) {
    const struct line* x = a; const struct line* y = b;
    int c = strcmp(x->key, y->key);
    return c ? c : strcmp(x->text, y->text);
}
int main(void) {
    if (!setlocale(LC_ALL, "")) { fprintf(stderr, "hostsort: locale not found\n"); return 3; }
    size_t n = 0, cap = 1024;
    struct line* v = malloc(cap * sizeof *v);
    char* buf = NULL; size_t bcap = 0; ssize_t len;
    while ((len = getline(&buf, &bcap, stdin)) >= 0) {
        if (len && buf[len - 1] == '\n') buf[--len] = 0;
        if (n == cap) v = realloc(v, (cap *= 2) * sizeof *v);
        v[n].text = strdup(buf);
        size_t k = strxfrm(NULL, buf, 0) + 1;
        v[n].key = malloc(k);
        strxfrm(v[n].key, buf, k);
        ++n;
    }
    qsort(v, n, sizeof *v, by_key);
    for (size_t i = 0; i < n; ++i) printf("%s\n", v[i].text);
    return 0;
}
C
[ -x "$work/hostsort" ] || cc -O2 -o "$work/hostsort" "$work/hostsort.c"

# The word list of one locale, from its source and what it copies.
cat > "$work/words.py" <<'PY'
import os, random, re, sys, unicodedata
src, name, count, charmap = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
# The host's compiler reads a range line of the UTF-8 map by counting up
# the last byte of its first encoding, so the characters of a range whose
# last byte would pass 0xBF get encodings no text has (CJK Extension E):
# its tables lack them. They are left out here, and counted.
misread = set()
rng = re.compile(r"^<U([0-9A-Fa-f]+)>\.\.<U([0-9A-Fa-f]+)>\s+((?:/x[0-9a-fA-F]{2})+)")
for line in open(charmap, encoding="utf-8", errors="replace"):
    m = rng.match(line)
    if m:
        lo, hi = int(m.group(1), 16), int(m.group(2), 16)
        last = int(m.group(3)[-2:], 16)
        misread |= {chr(v) for v in range(lo, hi + 1) if last + (v - lo) > 0xBF}
base = name.split(".")[0]
def read(n):
    p = os.path.join(src, "locales", n)
    try:
        return open(p, encoding="utf-8", errors="replace").read()
    except OSError:
        return ""
ucs = re.compile(r"<U([0-9A-Fa-f]{4,8})>")
own = read(base)
chars = {chr(int(h, 16)) for h in ucs.findall(own)}
# Text written directly in strings counts too (not comments: % lines).
for line in own.splitlines():
    if not line.lstrip().startswith("%"):
        for q in re.findall(r'"([^"]*)"', line):
            chars |= set(ucs.sub("", q)) - set("%")
elements = []
defined = set()  # characters the table orders: heads of its lines
head = re.compile(r"^<U([0-9A-Fa-f]{4,8})>", re.M)
# The collation chain: copies and includes of LC_COLLATE, the common
# table too, whose elements count where their script is the locale's.
seen, todo = set(), [base]
while todo:
    n = todo.pop()
    if n in seen:
        continue
    seen.add(n)
    text = read(n)
    m = re.search(r"^LC_COLLATE\s*$(.*?)^END LC_COLLATE", text, re.S | re.M)
    body = m.group(1) if m else (text if n.startswith("iso14651") else "")
    if n != base and not n.startswith("iso14651"):
        chars |= {chr(int(h, 16)) for h in ucs.findall(body)}
    defined |= {chr(int(h, 16)) for h in head.findall(body)}
    if re.search(r"^codepoint_collation", body, re.M):
        defined |= {chr(v) for v in range(0x21, 0x250)} | {"\u0301", "\u0308"}
    for ce in re.findall(r"^collating-element\s+\S+\s+from\s+\"([^\"]*)\"", body, re.M):
        s = ucs.sub(lambda m: chr(int(m.group(1), 16)), ce)
        if s:
            elements.append(s)
    todo += re.findall(r"^\s*(?:copy|include)\s+\"([^\"]+)\"", body, re.M)
def script(c):
    try:
        return unicodedata.name(c).split(" ")[0]
    except ValueError:
        return None
letters = {c for c in chars if unicodedata.category(c).startswith("L")}
scripts = ({script(c) for c in letters} | {"LATIN"}) - {None}
# Whole blocks of the locale's scripts (small ones), Latin only as given.
alphabet = set(letters) | set("abcxyzABCXYZ0123456789.,-'!?()")
for c in letters:
    s = script(c)
    if s in ("LATIN", "CJK", "HANGUL") or s is None:
        continue
    lo = ord(c) & ~0x7F
    for v in range(lo, lo + 128):
        d = chr(v)
        if script(d) == s and unicodedata.category(d)[0] in "LMNP":
            alphabet.add(d)
marks = {c for c in chars | alphabet if unicodedata.category(c).startswith("M")}
marks |= {"\u0300", "\u0301", "\u0303", "\u0308"}
alphabet |= marks
elements = [e for e in elements if all(script(c) in scripts or c in chars for c in e)]
left_out = {c for c in defined if c in misread} & (set(alphabet) | set("".join(elements)))
defined -= misread
elements = [e for e in elements if all(c in defined for c in e)]
marks = {c for c in marks if c in defined}
alphabet = sorted(c for c in alphabet if c in defined)
rnd = random.Random(name)
out = set(alphabet)
letters_l = sorted(c for c in alphabet if unicodedata.category(c)[0] == "L") or alphabet
for e in elements:
    out.add(e)
    for k in range(1, len(e)):
        out.add(e[:k])
    for _ in range(4):
        a, b = rnd.choice(letters_l), rnd.choice(letters_l)
        out |= {a + e, e + b, e[0] + e, e + e[-1], a + e + b}
for m in sorted(marks):
    for _ in range(6):
        a, b = rnd.choice(letters_l), rnd.choice(letters_l)
        out |= {a + m, m + a, a + m + b, a + b + m, a + m + rnd.choice(sorted(marks))}
for _ in range(count):
    n = rnd.randint(1, 5)
    w = "".join(rnd.choice(alphabet) for _ in range(n))
    if elements and rnd.random() < 0.2:
        w += rnd.choice(elements)
    out.add(w)
for w in sorted(out):
    if "\n" not in w:
        sys.stdout.write(w + "\n")
if left_out:
    sys.stderr.write("%d characters the host's map misreads left out\n" % len(left_out))
PY

mapfile -t names < <(awk '$2 == "UTF-8" { print $1 }' "$src/SUPPORTED" | { if [ -n "$only" ]; then grep -E "$only" || true; else cat; fi; })
[ ${#names[@]} -gt 0 ] || { echo "peer-order: no locale selected" >&2; exit 2; }

# Our compiles; the host's locales come from the cache (scripts/survey.sh
# --host-cache builds it).
compile_one() {
    local name=$1
    if [ ! -f "$work/vx/$name/LC_COLLATE" ]; then
        "$build/localedef" -c -f "$work/UTF-8" -i "$src/locales/$(src_of "$name")" "$work/vx/$name" \
            > "$work/vx/$name.log" 2>&1 || true
    fi
}
# The source of a SUPPORTED name: the name without its code set.
src_of() {
    local n=$1 mod=""
    if [[ $n == *@* ]]; then mod=@${n#*@}; n=${n%%@*}; fi
    echo "${n%%.*}$mod"
}
export -f compile_one src_of
export work build src
printf '%s\n' "${names[@]}" | xargs -P "$jobs" -I{} bash -c 'compile_one "$1"' _ {}

same=0 total=0
printf '%-22s %6s %6s  %s\n' locale words moved result
for name in "${names[@]}"; do
    total=$((total + 1))
    w=$work/words/$name
    if ! python3 "$work/words.py" "$src" "$(src_of "$name")" "$words" "$work/UTF-8" > "$w" 2> "$w.err"; then
        printf '%-22s %6s %6s  %s\n' "$name" - - "no word list: $(tail -1 "$w.err")"
        continue
    fi
    note=$(tail -1 "$w.err")
    note=${note:+ ($note)}
    n=$(wc -l < "$w")
    if [ ! -f "$work/vx/$name/LC_COLLATE" ]; then
        printf '%-22s %6s %6s  %s\n' "$name" "$n" - \
            "our localedef failed: $(grep -m1 -E 'Error' "$work/vx/$name.log" || true)"
        continue
    fi
    if ! LOCPATH=$host LC_ALL=$name "$work/hostsort" < "$w" > "$work/out/$name.host" 2>/dev/null; then
        printf '%-22s %6s %6s  %s\n' "$name" "$n" - "host locale missing"
        continue
    fi
    VXSTD_LOCALE_ROOT=$work/vx LC_ALL=$name "$build/vxsort" "$w" > "$work/out/$name.vx"
    if cmp -s "$work/out/$name.host" "$work/out/$name.vx"; then
        same=$((same + 1))
        printf '%-22s %6s %6s  %s\n' "$name" "$n" 0 "identical$note"
        continue
    fi
    moved=$(diff "$work/out/$name.host" "$work/out/$name.vx" | grep -c '^<' || true)
    printf '%-22s %6s %6s  %s\n' "$name" "$n" "$moved" "differs$note"
    diff "$work/out/$name.host" "$work/out/$name.vx" | grep '^[<>]' | head -n "$show" |
        while IFS= read -r l; do
            printf '    %s  [%s]\n' "$l" "$(printf '%s' "${l:2}" | od -An -tx1 | tr -s ' ' | head -c 60)"
        done || true
done
echo "identical: $same/$total (work: $work)"
[ "$same" -eq "$total" ]
