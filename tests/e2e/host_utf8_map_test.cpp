// The host's standard UTF-8 character map, named as its creation lists name
// it: it compiles without a warning about its characters, and the codeset
// database holds every one of them with the encoding iconv gives for its
// code point. Skipped where the host has no locale data.
#include <gtest/gtest.h>

#include <iconv.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "format/records.h"
#include "tests/support/test_support.h"

namespace {

const char* const host_map = "/usr/share/i18n/charmaps/UTF-8.gz";

std::string gunzip(const char* path) {
    std::string out;
    gzFile f = gzopen(path, "rb");
    if (!f) return out;
    char buf[65536];
    for (int n; (n = gzread(f, buf, sizeof buf)) > 0;) out.append(buf, std::size_t(n));
    gzclose(f);
    return out;
}

// The code points the map defines, read from its text: each line that
// starts with a <U...> name is one character, or a range of them when a
// ".." and a second name follow.
std::set<std::uint32_t> map_code_points(const std::string& text) {
    std::set<std::uint32_t> cps;
    std::size_t pos = text.find("\nCHARMAP\n");
    const std::size_t end = text.find("\nEND CHARMAP", pos);
    while (pos < end) {
        pos = text.find('\n', pos) + 1;
        if (text.compare(pos, 2, "<U") != 0) continue;
        char* after = nullptr;
        const std::uint32_t first = std::uint32_t(std::strtoul(text.c_str() + pos + 2, &after, 16));
        std::uint32_t last = first;
        if (std::strncmp(after, ">..<U", 5) == 0)
            last = std::uint32_t(std::strtoul(after + 5, nullptr, 16));
        for (std::uint32_t c = first; c <= last; ++c) cps.insert(c);
    }
    return cps;
}

// The UTF-8 bytes iconv gives for a code point, or empty.
std::string iconv_utf8(iconv_t cd, std::uint32_t cp) {
    char in[4];
    std::memcpy(in, &cp, 4);
    char out[8];
    char* ip = in;
    char* op = out;
    std::size_t il = 4, ol = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &ip, &il, &op, &ol) == std::size_t(-1)) return std::string();
    return std::string(out, std::size_t(op - out));
}

// Follows `key` through a trie of the codeset database; the leaf or
// __vx_tab_invalid.
std::uint32_t leaf(const __vx_offset_tab_t* tabs, const std::string& key) {
    std::uint32_t tab = 0;
    for (std::size_t i = 0; i < key.size(); ++i) {
        const std::uint32_t e = tabs[tab].tab[static_cast<unsigned char>(key[i])];
        if (e == __vx_tab_invalid) return e;
        if (!(e & __vx_tab_continue)) return i + 1 == key.size() ? e : __vx_tab_invalid;
        tab = e & ~__vx_tab_continue;
    }
    return __vx_tab_invalid;
}

TEST(HostUtf8Map, EveryCharacterHasTheEncodingIconvGives) {
    struct stat st;
    if (stat(host_map, &st) != 0) GTEST_SKIP() << "no " << host_map;
    const std::set<std::uint32_t> cps = map_code_points(gunzip(host_map));
    ASSERT_GT(cps.size(), 200000u);

    vxtest::TempDir dir;
    ASSERT_EQ(mkdir(dir.file("out").c_str(), 0755), 0);
    vxtest::write_file(dir.file("src"), "LC_NUMERIC\ndecimal_point \".\"\nEND LC_NUMERIC\n");
    vxtest::RunOptions o;
    o.unset_env = {"VXSTD_SRC_ROOT"};
    o.cwd = dir.path();
    const vxtest::RunResult r = vxtest::run(
        {vxtest::localedef_path(), "--ucs", "-w701", "-f", "UTF-8", "-i", "src", "out/x"}, o);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");  // no warning 702, 706, 708 or 712

    const std::string file = vxtest::read_file(dir.file("out/UTF-8"));
    ASSERT_GT(file.size(), sizeof(__vx_codecvt_t));
    std::vector<std::uint32_t> words(file.size() / 4 + 1);
    std::memcpy(words.data(), file.data(), file.size());
    const auto* cv = reinterpret_cast<const __vx_codecvt_t*>(words.data());
    EXPECT_STREQ(cv->codeset_name(), "UTF-8");
    EXPECT_STREQ(cv->charmap_name(), "UTF-8");
    EXPECT_EQ(cv->mb_cur_max, 6u);
    const std::size_t count = (cv->codeset_off - cv->wchar_off) / sizeof(__vx_codecvt_t::wchar_elm_t);
    EXPECT_EQ(count, cps.size());

    iconv_t cd = iconv_open("UTF-8", "UCS-4LE");
    ASSERT_NE(cd, iconv_t(-1));
    std::set<std::uint32_t> seen;
    std::string previous;
    unsigned bad = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t ucs = std::uint32_t(cv->get_ucs4_at_offset(i));
        const std::string enc = iconv_utf8(cd, ucs);
        seen.insert(ucs);
        // Ranked in encoding order; the encoding leads to the rank, and the
        // wide and UCS-4 values lead to the encoding.
        const std::uint32_t w = leaf(cv->w_to_n_tab(), enc);
        const std::uint32_t u = leaf(cv->utf8_to_ext_tab(), enc);
        const bool ok = !enc.empty() && enc > previous && std::uint32_t(cv->get_internal_at_offset(i)) == ucs &&
                        leaf(cv->n_to_w_tab(), enc) == i && w != __vx_tab_invalid && u == w &&
                        std::memcmp(cv->data() + w, enc.c_str(), enc.size() + 1) == 0;
        if (!ok && ++bad <= 5) ADD_FAILURE() << "U+" << std::hex << ucs << " at rank " << std::dec << i;
        previous = enc;
    }
    iconv_close(cd);
    EXPECT_EQ(bad, 0u);
    EXPECT_TRUE(seen == cps);
}

}  // namespace
