#!/usr/bin/env bash
# Collation against a peer: compiles locales from the host's sources twice,
# with our localedef and with the host's, builds a word list per locale
# (its own month, day and language names plus generated strings over its
# alphabet) and compares the order of vxsort with that of the host's sort.
#   VX_BUILD_DIR  build directory with localedef and vxsort (default: build)
#   VX_LOCALEDEF  our localedef (default: the build directory's)
#   VX_PEER_DIR   work directory (default: a fresh one under /tmp)
#   VX_WORDS      generated words per locale (default: 20000)
#   arguments     the locales (default: de_DE fr_FR fr_CA sv_SE cs_CZ hu_HU es_ES ja_JP th_TH)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${VX_BUILD_DIR:-build}" && pwd)
src=/usr/share/i18n
if [ ! -d "$src/locales" ] || [ ! -x /usr/bin/localedef ]; then
    echo "peer-collation: needs the host's $src/locales and /usr/bin/localedef; skipped" >&2
    exit 0
fi
command -v python3 >/dev/null || { echo "peer-collation: needs python3" >&2; exit 1; }
work=${VX_PEER_DIR:-$(mktemp -d /tmp/vxpeer.XXXXXX)}
mkdir -p "$work/vx" "$work/host" "$work/words"
locales=("$@")
[ ${#locales[@]} -gt 0 ] || locales=(de_DE fr_FR fr_CA sv_SE cs_CZ hu_HU es_ES ja_JP th_TH)

[ -f "$work/UTF-8" ] || zcat "$src/charmaps/UTF-8.gz" > "$work/UTF-8"
printf '%-8s %8s %8s %10s %s\n' locale words same-pos pairs-agree note
for loc in "${locales[@]}"; do
    name=$loc.UTF-8
    note=""
    if [ ! -d "$work/host/$name" ]; then
        /usr/bin/localedef -f UTF-8 -i "$loc" "$work/host/$name" >/dev/null 2>&1 ||
            [ -f "$work/host/$name/LC_COLLATE" ] || { echo "$loc: host localedef failed" >&2; continue; }
    fi
    if [ ! -f "$work/vx/$name/LC_COLLATE" ]; then
        "${VX_LOCALEDEF:-$build/localedef}" -c -f "$work/UTF-8" -i "$src/locales/$loc" "$work/vx/$name" \
            >"$work/vx/$loc.log" 2>&1 || true
        if [ ! -f "$work/vx/$name/LC_COLLATE" ]; then
            printf '%-8s %8s %8s %10s %s\n' "$loc" - - - \
                "our localedef failed: $(grep -m1 -E 'Error|ERROR' "$work/vx/$loc.log" || tail -1 "$work/vx/$loc.log")"
            continue
        fi
    fi
    words=$work/words/$loc
    LOCPATH=$work/host LC_ALL=$name python3 - "$loc" "${VX_WORDS:-20000}" > "$words" <<'PY'
import locale, random, subprocess, sys
loc, count = sys.argv[1], int(sys.argv[2])
def keyword(k):
    out = subprocess.run(["locale", k], capture_output=True, text=True).stdout.strip()
    return [w for w in out.split(";") if w]
names = []
for k in ("mon", "abmon", "day", "abday", "lang_name", "country_name", "territory", "language"):
    names += keyword(k)
# Letters of each locale beyond ASCII, with the digraphs its order knows.
extra = {
    "de_DE": "äöüßÄÖÜẞ", "fr_FR": "éèêëàâîïôûùüÿçœæÉÈÊËÀÂÎÏÔÛÙÜŸÇŒÆ",
    "fr_CA": "éèêëàâîïôûùüÿçœæÉÈÊËÀÂÎÏÔÛÙÜŸÇŒÆ", "sv_SE": "åäöéüÅÄÖÉÜ",
    "cs_CZ": "áčďéěíňóřšťúůýžÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ", "hu_HU": "áéíóöőúüűÁÉÍÓÖŐÚÜŰ",
    "es_ES": "ñáéíóúüÑÁÉÍÓÚÜ",
    "ja_JP": "あいうえおかがきぎくけこさしすせそたちつてとなにぬねのはばぱひびぴまみむめもやゆよらりるれろわをんゃゅょっアイウエオカガキギクケコサシスセソタチツテトナニヌネノハバパヒビピマミムメモヤユヨラリルレロワヲンャュョッー日本語月火水木金土年",
    "th_TH": "กขคงจฉชซญดตถทธนบปผพฟภมยรลวศษสหอฮะาำิีึืุูเแโใไ่้๊๋็์",
}.get(loc, "")
digraphs = {"cs_CZ": ["ch", "Ch", "CH"], "hu_HU": ["cs", "dz", "dzs", "gy", "ly", "ny", "sz", "ty", "zs", "ccs", "ssz", "Cs", "Gy", "Sz"],
            "es_ES": ["ch", "ll", "rr", "Ch", "Ll"], "sv_SE": ["aa", "w", "v"]}.get(loc, [])
letters = sorted(set("".join(names)) | set(extra) | set("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"))
letters = [c for c in letters if c.isprintable() and not c.isspace()]
units = letters + digraphs * 3 + list("-' 0123456789")[:0]
rnd = random.Random(loc)
words = set(names)
for n in names:
    words.add(n.lower()); words.add(n.upper())
while len(words) < count:
    k = rnd.choice([1, 2, 2, 3, 3, 4, 5, 6, 8])
    w = "".join(rnd.choice(units) for _ in range(k))
    r = rnd.random()
    if r < 0.05: w = w + "-" + rnd.choice(letters)
    elif r < 0.08: w = w[:1] + " " + w[1:]
    elif r < 0.10: w = w + rnd.choice("0123456789")
    elif r < 0.30 and names: w = rnd.choice(names)[:rnd.randint(1, 6)] + w
    if w.strip() == w and w:
        words.add(w)
for w in sorted(words):
    print(w)
PY
    LOCPATH=$work/host LC_ALL=$name sort "$words" > "$work/words/$loc.host"
    VXSTD_LOCALE_ROOT=$work/vx LC_ALL=$name "$build/vxsort" "$words" > "$work/words/$loc.vx"
    python3 - "$loc" "$work/words/$loc.host" "$work/words/$loc.vx" <<'PY'
import sys
loc, host, vx = sys.argv[1:]
h = open(host, encoding="utf-8", errors="surrogateescape").read().split("\n")[:-1]
v = open(vx, encoding="utf-8", errors="surrogateescape").read().split("\n")[:-1]
rank = {w: i for i, w in enumerate(v)}
same = sum(1 for a, b in zip(h, v) if a == b)
pairs = sum(1 for a, b in zip(h, h[1:]) if rank[a] < rank[b])
print("%-8s %8d %8d %9.2f%% %s" % (loc, len(h), same, 100.0 * pairs / max(1, len(h) - 1),
      "identical" if h == v else "first pairs in other order below"))
if h != v:
    shown = 0
    for a, b in zip(h, h[1:]):
        if rank[a] > rank[b]:
            print("    host: %r < %r" % (a, b))
            shown += 1
            if shown == 5: break
PY
done
echo "peer-collation: work files in $work" >&2
