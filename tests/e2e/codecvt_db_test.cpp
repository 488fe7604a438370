// localedef writes the codeset database once per code set, and its tries
// lead from every encoding, wide value and UCS-4 value to the right place.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/bytes.h"
#include "tests/support/test_support.h"

namespace {

using vxtest::file_exists;
using vxtest::read_file;
using vxtest::run;
using vxtest::TempDir;
using vxtest::write_file;

using vxtest::u32_at;

// Encodes one code point of at most U+FFFF as UTF-8; a larger value would spill into the lead byte
// of the three-byte form. Surrogates are not refused, so the caller has to skip them. U+00C4 gives
// C3 84: 0xC4 >> 6 is 3, and the low six bits are 4.
std::string utf8(std::uint32_t v) {
    std::string s;
    if (v < 0x80) {
        s += static_cast<char>(v);
    } else if (v < 0x800) {
        s += static_cast<char>(0xC0 | (v >> 6));
        s += static_cast<char>(0x80 | (v & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | (v >> 12));
        s += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (v & 0x3F));
    }
    return s;
}

// Follows `key` through the tables of the area at data offset `area`;
// returns the leaf, or 0xFFFFFFFF.
std::uint32_t lookup(const std::string& f, std::uint32_t area, const std::string& key) {
    // Tables are numbered from 0 within the area, each with 256 four-byte entries, hence the step
    // of 1024. The area starts after the 36-byte header. The cast keeps bytes from 0x80 up from
    // becoming negative indexes.
    std::uint32_t tab = 0;
    for (std::size_t i = 0; i < key.size(); ++i) {
        const std::uint32_t e =
            u32_at(f, 36 + area + 1024 * std::size_t(tab) + 4 * static_cast<unsigned char>(key[i]));
        // Must come before the test of the high bit, which the "no entry" value has set as well.
        if (e == 0xFFFFFFFFu) return e;
        // A leaf counts only at the last byte of the key. A leaf met earlier fails here, and a key
        // that stops at a link, or is empty, fails after the loop.
        if (!(e & 0x80000000u)) return i + 1 == key.size() ? e : 0xFFFFFFFFu;
        // With the high bit removed, a link is the number of the next table: 0x80000002 leads to
        // table 2, 2048 bytes into the area.
        tab = e & 0x7FFFFFFFu;
    }
    return 0xFFFFFFFFu;
}

// Locales compiled within one test share the directory `out`, where the codeset file lies beside
// them, so a second compile finds the file of the first.
class CodecvtDb : public ::testing::Test {
protected:
    vxtest::RunResult compile(const std::string& map, const std::string& source,
                              const std::string& locale, std::vector<std::string> extra = {}) {
        write_file(dir.file("src_" + locale), source);
        extra.insert(extra.begin(), {"--ucs", "-w701"});
        return vxtest::compile_locale(extra, dir.file(map), dir.file("src_" + locale),
                                      dir.file("out/" + locale));
    }
    void SetUp() override { run({"mkdir", "-p", dir.file("out")}); }
    TempDir dir;
};

TEST_F(CodecvtDb, SecondLocaleOfTheCodeSetLeavesTheFileUntouched) {
    vxtest::make_charmap("ISO-8859-1", dir.file("ISO-8859-1"));
    auto a = compile("ISO-8859-1",
                     "LC_CTYPE\ntranslit_start\n<U00C4> \"<A><E>\"\ntranslit_end\nEND "
                     "LC_CTYPE\n",
                     "aa");
    ASSERT_EQ(a.status, 0) << a.err;
    const std::string first = read_file(dir.file("out/ISO-8859-1"));
    ASSERT_FALSE(first.empty());

    auto b = compile("ISO-8859-1",
                     "LC_CTYPE\ntranslit_start\n<U00D6> \"<O><E>\"\ntranslit_end\nEND "
                     "LC_CTYPE\n",
                     "bb", {"--notes"});
    ASSERT_EQ(b.status, 0) << b.err;
    EXPECT_NE(b.err.find("Note 803: " + dir.file("out/ISO-8859-1") + " exists, skipping\n"),
              std::string::npos)
        << b.err;
    EXPECT_EQ(b.err.find("generating multibyte tables"), std::string::npos);
    // Said once, naming the database and the locale.
    EXPECT_NE(b.err.find("Note 813: " + dir.file("out/ISO-8859-1") +
                         " keeps the transliteration it was written with; that of " +
                         dir.file("out/bb") + " differs\n"),
              std::string::npos)
        << b.err;
    EXPECT_EQ(read_file(dir.file("out/ISO-8859-1")), first);
    // The transliteration tables are the first locale's: U+00C4 (C3 84).
    const std::uint32_t xlit = u32_at(first, 24);
    // The key is the UTF-8 form although the map is ISO-8859-1. The leaf is an offset from the end
    // of the header.
    const std::uint32_t leaf = lookup(first, xlit, "\xc3\x84");
    ASSERT_NE(leaf, 0xFFFFFFFFu);
    // The explicit length is needed because the expected bytes include NULs.
    EXPECT_EQ(first.substr(36 + leaf, 4), std::string("AE\0\0", 4));
    EXPECT_EQ(lookup(first, xlit, "\xc3\x96"), 0xFFFFFFFFu);
}

TEST_F(CodecvtDb, LocaleWithoutLcCtypeStillGetsTheCodesetFile) {
    vxtest::make_charmap("ISO-8859-1", dir.file("ISO-8859-1"));
    auto r = compile("ISO-8859-1", "LC_NUMERIC\nEND LC_NUMERIC\n", "nn");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(file_exists(dir.file("out/nn/LC_CTYPE")));
    EXPECT_TRUE(file_exists(dir.file("out/ISO-8859-1")));
}

TEST_F(CodecvtDb, EveryCharacterOfTheBasicPlaneRoundTrips) {
    vxtest::make_charmap("UTF-8", dir.file("UTF-8"), {"--range", "0-FFFF"});
    auto r = compile("UTF-8", "LC_CTYPE\nEND LC_CTYPE\n", "uu");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string f = read_file(dir.file("out/UTF-8"));
    const std::uint32_t n_to_w = u32_at(f, 8), w_to_n = u32_at(f, 12), u_to_e = u32_at(f, 16),
                        wchar_off = u32_at(f, 20);
    EXPECT_EQ(static_cast<unsigned char>(f.at(32)), 3u);  // the map's own value
    unsigned bad = 0, rank = 0;
    for (std::uint32_t cp = 0; cp <= 0xFFFF; ++cp) {
        // Skipped before `rank` is raised, so ranks stay dense: U+E000 has rank 0xD800.
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        const std::string enc = utf8(cp);
        const std::uint32_t r1 = lookup(f, n_to_w, enc);
        const std::uint32_t w1 = lookup(f, w_to_n, enc);  // wide value == UCS-4 value
        const std::uint32_t u1 = lookup(f, u_to_e, enc);
        // The order matters: `r1` and `w1` are checked before they serve as offsets. A record is
        // eight bytes, the wide value and then the UCS-4 value; the compare takes in the NUL after
        // the encoding.
        const bool ok = r1 == rank && u32_at(f, 36 + wchar_off + 8 * r1) == cp &&
                        u32_at(f, 36 + wchar_off + 8 * r1 + 4) == cp && w1 != 0xFFFFFFFFu &&
                        f.compare(36 + w1, enc.size() + 1, enc.c_str(), enc.size() + 1) == 0 &&
                        u1 == w1;
        // Only the first four failures are reported one by one; the total is checked after the
        // loop.
        if (!ok && ++bad < 5) ADD_FAILURE() << "U+" << std::hex << cp;
        ++rank;
    }
    EXPECT_EQ(bad, 0u);
    // The first header word equals the end of the wide character records, counted without the
    // header; they take 8 * 63488 bytes here.
    EXPECT_EQ(u32_at(f, 0), wchar_off + 8 * rank);
}

}  // namespace
