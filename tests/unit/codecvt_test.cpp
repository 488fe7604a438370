// Codeset database: the three tries, the character table, the strings and
// the transliteration areas, byte for byte.
#include "tests/unit/ctype_support.h"

using namespace ctype_test;

namespace {

// Entry `b` of table `n` of the area at data offset `area`.
std::uint32_t entry(const std::string& file, std::uint32_t area, unsigned n, unsigned b) {
    return u32_at(file, 36 + area + 1024 * n + 4 * b);
}

struct Head {
    std::uint32_t codeset_off, charmap_off, n_to_w, w_to_n, utf8, wchar, xlit, ext;
    unsigned mb_cur_max;
};

Head head_of(const std::string& f) {
    return {u32_at(f, 0),  u32_at(f, 4),  u32_at(f, 8),  u32_at(f, 12), u32_at(f, 16),
            u32_at(f, 20), u32_at(f, 24), u32_at(f, 28), static_cast<unsigned char>(f.at(32))};
}

}  // namespace

TEST(CodecvtDb, SmallMapByteForByte) {
    const std::string map =
        "<code_set_name> ISO-8859-1\nCHARMAP\n<U0041> \\x41\n<U0042> \\x42\n<U00C4> \\xc4\n"
        "END CHARMAP\n";
    Compiled c("LC_CTYPE\ntranslit_start\n<U00C4> \"<U0041>\";\"<U0042>\"\n"
               "translit_end\nEND LC_CTYPE\n",
               map, false, "tiny");
    c.process();
    const std::string got = c.codeset_file();

    // Tables: 1 multibyte, 2 wide, 2 UTF-8, 2 transliteration.
    const std::uint32_t W = 7168 + 24 + 11 + 5;  // strings area
    const std::uint32_t A = W + 6;               // transliteration data
    Bytes want;
    want.u32(7192).u32(7203).u32(0).u32(1024).u32(3072).u32(7168).u32(5120).u32(0);
    want.u8(1).fill(3, 0);
    want.table({{0x41, 0}, {0x42, 1}, {0xC4, 2}});
    // Wide and UTF-8 leaves both point at the encodings: offsets 0, 2, 4.
    for (int area = 0; area < 2; ++area) {
        want.table({{0x41, W + 0}, {0x42, W + 2}, {0xC3, 0x80000001u}});
        want.table({{0x84, W + 4}});
    }
    want.table({{0xC3, 0x80000001u}});
    want.table({{0x84, A + 0}});
    want.u32(0x41).u32(0x41).u32(0x42).u32(0x42).u32(0xC4).u32(0xC4);
    want.narrow("ISO-8859-1").narrow("tiny");
    want.raw(std::string("A\0B\0\xc4\0", 6));
    want.raw(std::string("A\0B\0\0", 5));
    EXPECT_EQ(got.size(), want.s.size());
    EXPECT_EQ(got, want.s);
}

TEST(CodecvtDb, SingleByteMapOf256CharactersHasOneMultibyteTable) {
    Compiled c("LC_CTYPE\nEND LC_CTYPE\n", latin1_map());
    c.process();
    issue_diag(800, false, nullptr, nullptr);
    std::string got;
    const std::string err = stderr_of([&] { got = c.codeset_file(); });
    const Head h = head_of(got);
    EXPECT_EQ(h.n_to_w, 0u);
    EXPECT_EQ(h.w_to_n, 1024u);  // one multibyte table
    for (unsigned b = 0; b < 256; ++b) EXPECT_EQ(entry(got, 0, 0, b), b);
    // Wide values 0x80..0xFF take two UTF-8 bytes: C2 and C3 tables.
    EXPECT_EQ(h.utf8 - h.w_to_n, 3 * 1024u);
    EXPECT_EQ(h.xlit - h.utf8, 3 * 1024u);
    EXPECT_EQ(h.wchar - h.xlit, 1024u);
    EXPECT_EQ(h.codeset_off, h.wchar + 8 * 256);
    const std::uint32_t W = h.charmap_off + 3;
    EXPECT_EQ(entry(got, h.w_to_n, 0, 0x41), W + 2 * 0x41);
    EXPECT_EQ(entry(got, h.w_to_n, 0, 0xC2), 0x80000001u);
    EXPECT_EQ(entry(got, h.w_to_n, 2, 0xBF), W + 2 * 0xFF);  // U+00FF is C3 BF
    for (unsigned b = 0; b < 256; ++b) {
        EXPECT_EQ(u32_at(got, 36 + h.wchar + 8 * b), b);
        EXPECT_EQ(u32_at(got, 36 + h.wchar + 8 * b + 4), b);
    }
    EXPECT_EQ(got.size(), 36u + W + 512 + 0);
    EXPECT_EQ(err.find("Note 805: writing 1 multibyte tables (256 characters)\n") !=
                  std::string::npos,
              true)
        << err;
    EXPECT_NE(err.find("Note 805: writing 3 wchar_t tables (256 characters)\n"), std::string::npos);
    EXPECT_NE(err.find("Note 805: writing 3 UTF-8 tables (256 characters)\n"), std::string::npos);
    EXPECT_NE(err.find("Note 805: writing transliteration table (size 1)\n"), std::string::npos);
    EXPECT_NE(err.find("Note 805: writing the UCS table (256 characters)\n"), std::string::npos);
    EXPECT_NE(err.find("Note 805: writing transliteration data (size 0)\n"), std::string::npos);
    EXPECT_NE(err.find("Note 803: writing " + c.dir.file("out/ISO-8859-1") + "\n"), std::string::npos);
}

TEST(CodecvtDb, EucStyleTwoByteMap) {
    // ASCII letters plus every \xa1\xa1..\xfe\xfe, named from U+4E00 on.
    std::string map = "<code_set_name> X-EUC-TEST\n<mb_cur_max> 2\nCHARMAP\n";
    for (unsigned v = 0x41; v <= 0x5A; ++v) map += ucs_name(v) + " \\x" + hex2(v) + "\n";
    unsigned ucs = 0x4E00;
    for (unsigned a = 0xA1; a <= 0xFE; ++a)
        for (unsigned b = 0xA1; b <= 0xFE; ++b)
            map += ucs_name(ucs++) + " \\x" + hex2(a) + "\\x" + hex2(b) + "\n";
    map += "END CHARMAP\n";
    Compiled c("LC_NUMERIC\nEND LC_NUMERIC\n", map);  // no LC_CTYPE section
    c.process();
    const std::string got = c.codeset_file("X-EUC-TEST");
    const Head h = head_of(got);
    ASSERT_EQ(h.w_to_n, 1024u * 95);  // the root and one table per lead byte
    EXPECT_EQ(h.mb_cur_max, 2u);
    for (unsigned a = 0xA1; a <= 0xFE; ++a)
        EXPECT_EQ(entry(got, 0, 0, a), 0x80000000u | (a - 0xA0)) << a;
    for (unsigned v = 0x41; v <= 0x5A; ++v) EXPECT_EQ(entry(got, 0, 0, v), v - 0x41);
    EXPECT_EQ(entry(got, 0, 0, 0xA0), 0xFFFFFFFFu);
    EXPECT_EQ(entry(got, 0, 0, 0xFF), 0xFFFFFFFFu);
    // Table for lead byte 0xA2: ranks after the 26 letters and the 94 of 0xA1.
    EXPECT_EQ(entry(got, 0, 2, 0xA1), 26u + 94);
    EXPECT_EQ(entry(got, 0, 2, 0xA0), 0xFFFFFFFFu);
    EXPECT_EQ(entry(got, 0, 94, 0xFE), 26u + 94 * 94 - 1);
    // The character table in encoding order.
    EXPECT_EQ(u32_at(got, 36 + h.wchar + 8 * 26), 0x4E00u);
    EXPECT_EQ(u32_at(got, 36 + h.wchar + 8 * 26 + 4), 0x4E00u);
    // The UTF-8 leaf of U+4E00 (E4 B8 80) points at its encoding.
    const std::uint32_t W = h.charmap_off + 3;
    const std::uint32_t t1 = entry(got, h.utf8, 0, 0xE4) & 0x7FFFFFFF;
    const std::uint32_t t2 = entry(got, h.utf8, t1, 0xB8) & 0x7FFFFFFF;
    const std::uint32_t leaf = entry(got, h.utf8, t2, 0x80);
    EXPECT_EQ(leaf, W + 26 * 2);
    EXPECT_EQ(got.substr(36 + leaf, 3), std::string("\xa1\xa1\0", 3));
}

// The deepest keys accepted (16 bytes): one table per byte of the shared
// prefix, numbered depth first in ascending byte order, then the branch
// beside it; a key that is also a prefix of a longer one gets a table
// whose entry 0x00 holds it, marked.
TEST(CodecvtDb, SixteenByteKeysAreTablesNumberedDepthFirst) {
    std::string lead;
    for (unsigned b = 0x81; b <= 0x8f; ++b) lead += "\\x" + hex2(b);
    const std::string map = "<code_set_name> X-DEEP\nCHARMAP\n<U0041> \\x41\n<U0100> " + lead +
                            "\\x41\n<U0101> " + lead + "\\x42\n<U0102> \\x90\\x41\n"
                            "<U0103> \\x91\n<U0104> \\x91\\x41\nEND CHARMAP\n";
    Compiled c("LC_NUMERIC\nEND LC_NUMERIC\n", map);
    c.process();
    const std::string got = c.codeset_file("X-DEEP");
    const Head h = head_of(got);
    EXPECT_EQ(h.mb_cur_max, 16u);
    // The root, 15 tables for \x81..\x8f, one for \x90, one for \x91.
    ASSERT_EQ(h.w_to_n, 1024u * 18);
    EXPECT_EQ(entry(got, 0, 0, 0x41), 0u);
    for (unsigned n = 0; n < 15; ++n)
        EXPECT_EQ(entry(got, 0, n, 0x81 + n), 0x80000000u | (n + 1)) << n;
    EXPECT_EQ(entry(got, 0, 15, 0x41), 1u);
    EXPECT_EQ(entry(got, 0, 15, 0x42), 2u);
    EXPECT_EQ(entry(got, 0, 0, 0x90), 0x80000010u);
    EXPECT_EQ(entry(got, 0, 16, 0x41), 3u);
    EXPECT_EQ(entry(got, 0, 0, 0x91), 0x80000011u);
    EXPECT_EQ(entry(got, 0, 17, 0), 0x40000000u | 4);
    EXPECT_EQ(entry(got, 0, 17, 0x41), 5u);
}

TEST(CodecvtDb, AnExistingFileIsNeverRewritten) {
    Compiled c("LC_CTYPE\ntranslit_start\n<U00C4> \"<U0041>\"\ntranslit_end\nEND LC_CTYPE\n",
               latin1_map());
    c.process();
    vxtest::write_file(c.dir.file("out/ISO-8859-1"), "first");
    issue_diag(800, false, nullptr, nullptr);
    const std::string err = stderr_of([&] { c.def->codeset.write_codecvt(c.out); });
    EXPECT_EQ(err, "Note 803: " + c.dir.file("out/ISO-8859-1") + " exists, skipping\n");
    EXPECT_EQ(vxtest::read_file(c.dir.file("out/ISO-8859-1")), "first");
}

TEST(CodecvtDb, CodeSetNameCannotLeaveTheOutputTree) {
    const std::string map =
        "<code_set_name> \"../../evil\"\nCHARMAP\n<U0041> \\x41\nEND CHARMAP\n";
    Compiled c("LC_CTYPE\nEND LC_CTYPE\n", map);
    c.process();
    c.def->codeset.write_codecvt(c.out);
    EXPECT_TRUE(vxtest::file_exists(c.dir.file("out/.._.._evil")));
    EXPECT_FALSE(vxtest::file_exists(c.dir.file("evil")));
}
