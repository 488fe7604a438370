// LC_CTYPE: class lines, ranges, case maps, implied classes, copy, and the
// bytes of the LC_CTYPE database.
#include <sys/stat.h>
#include <unistd.h>

#include "tests/unit/ctype_support.h"

using namespace ctype_test;

namespace {

// Compiles small LC_CTYPE sources against generated character maps and checks the outcome at two
// levels. process() fills the tables under def->ctype: byte-indexed ones in ctype_out, and maps
// keyed by wide value for masks and case pairs. The database tests then have the file written and
// compare its bytes with an image built from Header, while most others look at the tables or the
// printed diagnostics. The copy tests also follow the shared file and the links that several
// locales make to it, so there process() has to come before write_ctype(). The class constants are
// single bits, so a character's classes are OR-ed into one mask.
constexpr std::uint32_t SPACE = 1, PRINT = 2, CNTRL = 4, UPPER = 8, LOWER = 16, ALPHA = 32,
                        DIGIT = 64, PUNCT = 128, XDIGIT = 256, GRAPH = 512;

std::string section(const std::string& body) { return "LC_CTYPE\n" + body + "END LC_CTYPE\n"; }

// The header of an LC_CTYPE file with identity case bytes and no classes,
// to be adjusted by the caller.
struct Header {
    // Offsets are in bytes and count from the end of the 1568-byte header, not from the start of
    // the file.
    std::uint32_t codeset_off = 0, charmap_off = 0, wmask_s = 0, wtoupper_off = 0,
                  wtolower_off = 0, wmask_off = 0;
    unsigned char toupper[256], tolower[256];
    std::uint32_t mask[256] = {};
    int mb_cur_max = 1;
    // Without case pairs each byte maps to itself, so a caller sets only the entries its source
    // changes.
    Header() {
        for (int i = 0; i < 256; ++i) toupper[i] = tolower[i] = static_cast<unsigned char>(i);
    }
    // The order of the writes is the file layout: seven 32-bit words take 28 bytes, so toupper
    // starts at 28, tolower at 284 and the masks at 540. The masks end at 1564, and mb_cur_max
    // with three bytes of padding brings the header to 1568. Tests below index the file with these
    // same numbers.
    void put(Bytes& b) const {
        b.u32(codeset_off).u32(charmap_off).u32(wmask_s).u32(wtoupper_off).u32(wtolower_off);
        b.u32(wmask_off).u32(0);
        b.raw(std::string(reinterpret_cast<const char*>(toupper), 256));
        b.raw(std::string(reinterpret_cast<const char*>(tolower), 256));
        for (std::uint32_t m : mask) b.u32(m);
        b.u8(mb_cur_max).fill(3, 0);
    }
};

// Returns a copy of the masks, because the compiled definition does not outlive this call.
std::map<wchar_t, std::uint32_t> masks_of(const std::string& body) {
    Compiled c(section(body), latin1_map());
    c.process();
    const auto& m = c.def->ctype.wmask_map;
    return {m.begin(), m.end()};
}

}  // namespace

TEST(CtypeDb, SectionWithoutClassLinesIsAHeaderAndTheNames) {
    Compiled c(section("\n"), latin1_map(), false, "latin1.cm");
    c.process();
    Header h;
    h.charmap_off = 11;  // "ISO-8859-1" and its NUL
    Bytes want;
    h.put(want);
    want.narrow("ISO-8859-1").narrow("latin1.cm");
    const std::string got = c.ctype_file();
    // The header is followed by the two names only, each with its NUL: 11 bytes for the codeset
    // and 10 for the map name.
    ASSERT_EQ(got.size(), 1568u + 11 + 10);
    EXPECT_EQ(got, want.s);
}

TEST(CtypeDb, TwoPairsEachWayAndHundredClassesPutTheNamesAt832) {
    Compiled c(section("toupper (<a>,<A>);(<b>,<B>)\n"
                       "tolower (<A>,<a>);(<B>,<b>)\n"
                       "print <U0020>..<U0083>\n"),
               latin1_map());
    c.process();
    Header h;
    // Each wide pair or mask entry takes 8 bytes. Two toupper pairs put tolower at 16, two tolower
    // pairs put the masks at 32, and the 100 entries for 0x20 to 0x83 end at 32 + 800 = 832. The
    // codeset name takes 11 bytes, which puts the map name at 843.
    h.wtolower_off = 16;
    h.wmask_off = 32;
    h.wmask_s = 100;
    h.codeset_off = 832;
    h.charmap_off = 843;
    h.toupper['a'] = 'A';
    h.toupper['b'] = 'B';
    h.tolower['A'] = 'a';
    h.tolower['B'] = 'b';
    for (int i = 0x20; i <= 0x83; ++i) h.mask[i] = PRINT;
    Bytes want;
    h.put(want);
    want.u32('a').u32('A').u32('b').u32('B');
    want.u32('A').u32('a').u32('B').u32('b');
    for (int i = 0x20; i <= 0x83; ++i) want.u32(static_cast<std::uint32_t>(i)).u32(PRINT);
    want.narrow("ISO-8859-1").narrow("cm");
    const std::string got = c.ctype_file();
    // 2400 is the header size plus the codeset offset, 1568 + 832. The explicit length of 11 makes
    // the comparison include the NUL.
    EXPECT_EQ(got.substr(2400, 11), std::string("ISO-8859-1", 11));
    EXPECT_EQ(got, want.s);
}

TEST(CtypeDb, CaseBytesOfZeroAndUnmappedBytesAreTheIdentity) {
    Compiled c(section("toupper (<a>,<U0000>);(<c>,<C>)\n"), latin1_map());
    c.process();
    const std::string got = c.ctype_file();
    EXPECT_EQ(got[28 + 'a'], 'a');  // a pair to byte 0 is written as the identity
    EXPECT_EQ(got[28 + 'c'], 'C');
    EXPECT_EQ(got[28 + 0xFF], '\xff');
    // A toupper pair adds nothing to the tolower table: <c> goes to <C>, but C still maps to
    // itself here.
    EXPECT_EQ(got[284 + 'C'], 'C');
    // The wide map keeps the pair to 0.
    EXPECT_EQ(c.def->ctype.wtoupper_map.at(L'a'), 0);
}

TEST(Ctype, ImpliedClasses) {
    struct Case {
        const char* cls;
        std::uint32_t want;
    } cases[] = {
        {"upper", UPPER | ALPHA | PRINT | GRAPH},  // 554
        {"lower", LOWER | ALPHA | PRINT | GRAPH},
        {"alpha", ALPHA | PRINT | GRAPH},
        {"digit", DIGIT | PRINT | GRAPH},
        {"punct", PUNCT | PRINT | GRAPH},
        {"xdigit", XDIGIT | PRINT | GRAPH},
        {"graph", GRAPH},
        {"print", PRINT},
        {"space", SPACE},
        {"cntrl", CNTRL},
    };
    for (const Case& k : cases) {
        Compiled c(section(std::string(k.cls) + " <U0041>\n"), latin1_map());
        c.process();
        // The masks are compared whole, so a bit that should not be implied fails as surely as a
        // missing one. For upper the sum is 8 + 32 + 2 + 512 = 554.
        EXPECT_EQ(c.def->ctype.ctype_out.mask_tab[0x41], k.want) << k.cls;
        EXPECT_EQ(c.def->ctype.wmask_map.at(0x41), k.want) << k.cls;
        EXPECT_EQ(c.def->ctype.wmask_map.size(), 1u) << k.cls;
    }
    EXPECT_EQ(UPPER | ALPHA | PRINT | GRAPH, 554u);
}

TEST(Ctype, ClassLineCountsNarrowAndWideSettings) {
    Compiled c(section("upper <a>;<b>;<c>\n"), latin1_map());
    // Called before process() so that the 801 notes are printed. Tests that compare the complete
    // output without this call, such as PlainWordsAreLiteralCharacters, expect no such notes.
    issue_diag(800, false, nullptr, nullptr);
    const std::string err = stderr_of([&] { c.process(); });
    EXPECT_NE(err.find("Note 801: processing upper class\n"), std::string::npos) << err;
    // Three characters give a count of 6, because each is set once in the byte table and once in
    // the wide map.
    EXPECT_NE(err.find("Note 801: done processing upper class (6 characters)\n"), std::string::npos)
        << err;
    for (int ch : {'a', 'b', 'c'}) {
        EXPECT_TRUE(c.def->ctype.ctype_out.mask_tab[ch] & UPPER);
        EXPECT_TRUE(c.def->ctype.wmask_map.at(ch) & UPPER);
    }
}

// Each range is checked at its ends, inside and just outside. With a step of 2, <U0041> to <U0045>
// sets 0x41, 0x43 and 0x45 and must leave 0x42 and 0x44 alone, as well as 0x46 past the end.
TEST(Ctype, Ranges) {
    struct Case {
        const char* line;
        std::vector<int> set;    // wide values that get the class
        std::vector<int> unset;  // neighbours that do not
    } cases[] = {
        {"upper <U0041>..<U005A>", {0x41, 0x4D, 0x5A}, {0x40, 0x5B}},
        {"upper <U0041>..(2)..<U0045>", {0x41, 0x43, 0x45}, {0x42, 0x44, 0x46}},
        {"upper <j0101>....<j0104>", {0xE0, 0xE1, 0xE2, 0xE3}, {0xE4}},
        {"upper <U00E0>..<U00E2>", {0xE0, 0xE1, 0xE2}, {0xDF, 0xE3}},  // width kept
        {"upper <a>...<z>", {'a', 'm', 'z'}, {'a' - 1, 'z' + 1}},
        {"upper \\x30;...;\\x39", {'0', '5', '9'}, {'/', ':'}},
        {"upper \\d48 ... \\d57", {'0', '9'}, {'/', ':'}},
        {"upper <U0030>...<U0030>", {'0'}, {'/', '1'}},
        {"upper <U0041>;<U0061>..<U0063>;<U0078>", {'A', 'a', 'b', 'c', 'x'}, {'d', 'w'}},
    };
    for (const Case& k : cases) {
        Compiled c(section(std::string(k.line) + "\n"), latin1_map());
        c.process();
        for (int v : k.set) {
            EXPECT_TRUE(c.def->ctype.ctype_out.mask_tab[v] & UPPER) << k.line << " narrow " << v;
            auto it = c.def->ctype.wmask_map.find(v);
            // Uses find() because at() would throw for a missing entry and end the test before the
            // remaining cases ran.
            EXPECT_TRUE(it != c.def->ctype.wmask_map.end() && (it->second & UPPER)) << k.line << " " << v;
        }
        for (int v : k.unset) {
            EXPECT_FALSE(c.def->ctype.ctype_out.mask_tab[v] & UPPER) << k.line << " narrow " << v;
            // Stricter than testing the bit: a neighbour must have no entry in the wide map at
            // all.
            EXPECT_EQ(c.def->ctype.wmask_map.count(v), 0u) << k.line << " " << v;
        }
    }
}

// A map naming each character by its code point has its name ranges walked
// by wide value; one alias name more makes it walk the names. Both give the
// characters the names stand for.
TEST(Ctype, NameRangesByCodePointAndByName) {
    const std::string lines =
        "<U0001F5FE> \\xf0\\x9f\\x97\\xbe\n<U0001F5FF> \\xf0\\x9f\\x97\\xbf\n"
        "<U0001F600> \\xf0\\x9f\\x98\\x80\n<U0001F601> \\xf0\\x9f\\x98\\x81\n";
    std::string by_code_point = utf8_map();
    // The lines have to go in before END CHARMAP to be part of the map body.
    by_code_point.insert(by_code_point.rfind("END CHARMAP"), lines);
    std::string with_alias = by_code_point;
    with_alias.insert(with_alias.rfind("END CHARMAP"), "<alias> \\x41\n");
    // The count covers the names a range spans, including those the map lacks. <U007E> to <U00A1>
    // spans 0xA1 - 0x7E + 1 = 36 names, of which the map has four. The four-dot form counts in
    // decimal, so <U0039> is followed by <U0040>, and <U003A> is not among its names.
    struct Case {
        const char* line;
        std::vector<int> set;  // every character that gets the class
        unsigned long count;   // the names the range stands for
    } cases[] = {
        {"<U0041>..<U0044>", {0x41, 0x42, 0x43, 0x44}, 4},
        {"<U0041>..(2)..<U0045>", {0x41, 0x43, 0x45}, 3},
        {"<U007E>..<U00A1>", {0x7E, 0x7F, 0xA0, 0xA1}, 36},
        {"<U00e0>..<U00E2>", {0xE0, 0xE1, 0xE2}, 3},  // the start's digits as read
        {"<U0001F5FF>..<U0001F601>", {0x1F5FF, 0x1F600, 0x1F601}, 3},
        {"<U00000041>..<U00000043>", {}, 3},  // names of another width
        {"<U00041>..<U00043>", {}, 3},
        // 2^31 names cost what the map's characters among them cost.
        {"<U00000000>..<U7FFFFFFF>", {0x1F5FE, 0x1F5FF, 0x1F600, 0x1F601}, 0x80000000},
        {"<U0039>....<U0041>", {0x39, 0x40, 0x41}, 3},  // decimal: 39, 40, 41
        {"<U017E>..<U0001F5FE>", {}, 0},                // error 311 (count unused)
    };
    for (const Case& k : cases) {
        // Each range runs against both maps and must give the same characters and the same count,
        // so a change to one way of walking cannot drift from the other unnoticed.
        for (const std::string* map : {&by_code_point, &with_alias}) {
            SCOPED_TRACE(std::string(k.line) + (map == &with_alias ? " (alias)" : ""));
            Compiled c(section(std::string("alpha ") + k.line + "\n"), *map, true);
            if (k.count == 0) {
                EXPECT_NE(error_of([&] { c.process(); }).find("Error 311: illegal range"),
                          std::string::npos);
                continue;
            }
            issue_diag(800, false, nullptr, nullptr);
            const std::string printed = stderr_of([&] { c.process(); });
            std::vector<int> got;
            for (const auto& [wc, mask] : c.def->ctype.wmask_map)
                if (mask & ALPHA) got.push_back(wc);
            // The comparison depends on order: the masks are expected to come out in ascending
            // wide value, as the sets are written.
            EXPECT_EQ(got, k.set);
            // Here a name counts once, so <U0041> to <U0044> reports 4 characters. That differs
            // from ClassLineCountsNarrowAndWideSettings, where three characters of the Latin-1 map
            // report 6.
            const std::string note = "done processing alpha class (" +
                                     std::to_string(k.count) + " characters)";
            EXPECT_NE(printed.find(note), std::string::npos) << printed;
        }
    }
}

TEST(Ctype, RangesInAMultibyteMapWalkTheEncodings) {
    // U+00FF..U+0101 are C3 BF, C4 80, C4 81: the walk follows the encodings.
    Compiled c(section("alpha <U00FE>...<U0101>\nspace <U0100>..<U0102>\n"), utf8_map(), true);
    c.process();
    for (int v : {0xFE, 0xFF, 0x100, 0x101}) EXPECT_TRUE(c.def->ctype.wmask_map.at(v) & ALPHA) << v;
    EXPECT_EQ(c.def->ctype.wmask_map.count(0xFD), 0u);
    EXPECT_FALSE(c.def->ctype.wmask_map.at(0x102) & ALPHA);
    // U+0100 and U+0101 lie in both ranges, but U+0102 lies only in the space range, so its mask
    // must be exactly SPACE. The other end is checked by U+00FD, which has no entry.
    EXPECT_EQ(c.def->ctype.wmask_map.at(0x102), SPACE);
    // Multibyte characters have no narrow entry.
    EXPECT_EQ(c.def->ctype.ctype_out.mask_tab[0xC3], 0u);
}

// The message prints the end of the range first and the start second: <z>...<a> gives [97, 122].
// Besides reversed ends, a range is refused when its step jumps over the end (0x41, 0x43, 0x45
// never meets 0x44), or when the two names differ in prefix or in width, as <U0041> and <U045> do.
TEST(Ctype, RangesThatCannotEndAreError311) {
    struct Case {
        const char* line;
        const char* msg;
    } cases[] = {
        {"upper <z>...<a>", "illegal range [97, 122] in LC_CTYPE definition\n"},
        {"upper <U0045>..<U0041>", "illegal range [65, 69] in LC_CTYPE definition\n"},
        {"upper <U0041>..(2)..<U0044>", "illegal range [68, 65] in LC_CTYPE definition\n"},
        {"upper <U0041>..<V0045>", "illegal range [69, 65] in LC_CTYPE definition\n"},
        {"upper <U0041>..<U045>", "illegal range [69, 65] in LC_CTYPE definition\n"},
        {"upper <UFE>..<U100>", "illegal range [256, 254] in LC_CTYPE definition\n"},
        {"upper <j0101>....<j01a4>", "illegal range [1, 101] in LC_CTYPE definition\n"},
    };
    for (const Case& k : cases) {
        Compiled c(section(std::string(k.line) + "\n"), latin1_map());
        const std::string err = error_of([&] { c.process(); });
        EXPECT_NE(err.find(std::string("Error 311: ") + k.msg), std::string::npos)
            << k.line << ": " << err;
    }
    // In a multibyte map: a wide walk that would pass its end or change length.
    const char* wide_cases[][2] = {
        {"upper <U0101>...<U00FE>", "illegal range [254, 257] in LC_CTYPE definition\n"},
        {"upper <U007E>...<U00A0>", "illegal range [160, 126] in LC_CTYPE definition\n"},
    };
    // In UTF-8, <U007E> is one byte and <U00A0> is two, so the second case fails although its end
    // has the higher value.
    for (const auto& k : wide_cases) {
        Compiled c(section(std::string(k[0]) + "\n"), utf8_map(), true);
        const std::string err = error_of([&] { c.process(); });
        EXPECT_NE(err.find(std::string("Error 311: ") + k[1]), std::string::npos)
            << k[0] << ": " << err;
    }
}

TEST(Ctype, ErrorLocationAndEcho) {
    Compiled c(section("upper <z>...<a>\n"), latin1_map());
    const std::string err = error_of([&] { c.process(); });
    // The whole text is compared, including the echo. The carets stand under <z>, the start of the
    // range, after six spaces for "upper ".
    EXPECT_EQ(err, c.dir.file("src") +
                       ":2: Error 311: illegal range [97, 122] in LC_CTYPE definition\n"
                       "\t\tupper <z>...<a>\n\t\t      ^^^\n");
}

TEST(Ctype, RangeEndMissingOrUnknownIsWarning710) {
    struct Case {
        const char* body;
        std::vector<int> set;
    } cases[] = {
        // The line ends after the ellipsis: the next line is still read.
        {"upper <a>;...\nlower <b>\n", {}},
        {"upper <a>...<nope>\nlower <b>\n", {}},
    };
    for (const Case& k : cases) {
        Compiled c(section(k.body), latin1_map());
        const std::string err = stderr_of([&] { c.process(); });
        EXPECT_NE(err.find("Warning 710: beginning or endpoint of range was not found in the "
                           "character map; ignoring range\n"),
                  std::string::npos)
            << err;
        EXPECT_TRUE(c.def->warnings_issued);
        // This is the proof that reading went on: the lower line after the bad range must still
        // take effect. In the first case the line end stands where the range's end was expected.
        EXPECT_TRUE(c.def->ctype.wmask_map.at('b') & LOWER) << k.body;
        EXPECT_EQ(c.def->ctype.wmask_map.count('a'), 0u) << k.body;  // wide part skipped
        for (int v : k.set) EXPECT_TRUE(c.def->ctype.ctype_out.mask_tab[v] & UPPER);
    }
}

// \x61 and \d98 stand for a and b. The escape character then changes to a slash within the
// section, so /x63 has to be read as c. The escape characters themselves must not end up with a
// class.
TEST(Ctype, EscapedConstantGetsTheWideValueOfItsByte) {
    Compiled c(section("upper \\x61;\\d98\nescape_char /\nlower /x63\n"), latin1_map());
    c.process();
    EXPECT_TRUE(c.def->ctype.wmask_map.at('a') & UPPER);
    EXPECT_TRUE(c.def->ctype.wmask_map.at('b') & UPPER);
    EXPECT_TRUE(c.def->ctype.wmask_map.at('c') & LOWER);
    EXPECT_EQ(c.def->ctype.wmask_map.count('\\'), 0u);
    EXPECT_EQ(c.def->ctype.wmask_map.count('/'), 0u);
    EXPECT_TRUE(c.def->ctype.ctype_out.mask_tab['c'] & LOWER);
}

// If a bare class name ran on past its line end, <a> would also become upper and the space would
// become a digit. The exact masks rule that out, with a blank line following in the digit case.
TEST(Ctype, ClassLineWithoutElementsLeavesTheNextLineAlone) {
    auto m = masks_of("upper\nlower <a>\ndigit\n\nspace <U0020>\n");
    EXPECT_EQ(m.at('a'), LOWER | ALPHA | PRINT | GRAPH);
    EXPECT_EQ(m.at(' '), SPACE);
}

TEST(Ctype, PlainWordsAreLiteralCharacters) {
    Compiled c(section("upper A;B\nlower \xe9\nalpha AB;C\n"), latin1_map());
    const std::string err = stderr_of([&] { c.process(); });
    const std::string src = c.dir.file("src");
    // The complete output is compared, so it also fixes what is not reported: there is no warning
    // for B, for C or for the byte 0xE9. AB gets two warnings, one for being a plain word and one
    // for its length, and reading goes on to C.
    EXPECT_EQ(err,
              src + ":2: Warning 707: non-symbolic character A found in ctype definition.\n"
                    "\t\tupper A;B\n\t\t      ^\n" +
                  src + ":4: Warning 707: non-symbolic character AB found in ctype definition.\n"
                        "\t\talpha AB;C\n\t\t      ^^\n" +
                  src + ":4: Warning 707: non-symbolic character AB in ctype definition is "
                        "longer than one char in length. Ignoring character\n"
                        "\t\talpha AB;C\n\t\t      ^^\n");
    EXPECT_TRUE(c.def->warnings_issued);
    EXPECT_TRUE(c.def->ctype.wmask_map.at('A') & UPPER);
    EXPECT_TRUE(c.def->ctype.wmask_map.at('B') & UPPER);
    EXPECT_TRUE(c.def->ctype.ctype_out.mask_tab['B'] & UPPER);
    // A byte above 0x7F is found through the map.
    EXPECT_TRUE(c.def->ctype.wmask_map.at(0xE9) & LOWER);
    EXPECT_TRUE(c.def->ctype.ctype_out.mask_tab[0xE9] & LOWER);
    EXPECT_TRUE(c.def->ctype.wmask_map.at('C') & ALPHA);
}

TEST(Ctype, WarningsSuppressedDoNotCount) {
    Compiled c(section("upper A;B\n"), latin1_map());
    // Must come before process(). The same upper line does set warnings_issued in
    // PlainWordsAreLiteralCharacters, so the flag depends on a warning being printed and not just
    // met.
    issue_diag(707, false, nullptr, nullptr);
    const std::string err = stderr_of([&] { c.process(); });
    EXPECT_EQ(err, "");
    EXPECT_FALSE(c.def->warnings_issued);
}

TEST(Ctype, BlankIsAcceptedAndRecordsNothing) {
    auto m = masks_of("blank <U0020>;<U0009>\n");
    EXPECT_TRUE(m.empty());
}

// The two tables treat a repeated character differently. After (<a>,<A>) and (<a>,<B>) the byte
// table holds B, since a later pair overwrites, while the wide map keeps A from the first. The
// tolower pairs show the same across two separate lines.
TEST(Ctype, CaseMapsNarrowLastWinsWideFirstWins) {
    Compiled c(section("toupper (<a>,<A>);(<a>,<B>)\ntolower (<A>,<a>)\ntolower (<A>,<b>)\n"),
               latin1_map());
    issue_diag(800, false, nullptr, nullptr);
    const std::string err = stderr_of([&] { c.process(); });
    EXPECT_EQ(c.def->ctype.ctype_out.toupper_tab['a'], 'B');
    EXPECT_EQ(c.def->ctype.wtoupper_map.at('a'), 'A');
    EXPECT_EQ(c.def->ctype.ctype_out.tolower_tab['A'], 'b');
    EXPECT_EQ(c.def->ctype.wtolower_map.at('A'), 'a');
    EXPECT_NE(err.find("Note 801: processing ctype toupper map\n"), std::string::npos);
    // Two pairs count as 4, once for each table, even though the second pair does not change the
    // wide map.
    EXPECT_NE(err.find("Note 801: done processing toupper map (4 characters)\n"), std::string::npos)
        << err;
    EXPECT_FALSE(c.def->warnings_issued);
}

TEST(Ctype, CaseMapsWithUnknownNamesWarn707) {
    Compiled c(section("toupper (<a>,<A>);(<nope>,<B>);(<b>,<gone>)\n"), latin1_map());
    const std::string err = stderr_of([&] { c.process(); });
    EXPECT_NE(err.find("Warning 707: unknown symbol name <nope> found in LC_CTYPE definition\n"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("Warning 707: unknown symbol name <gone> found in LC_CTYPE definition\n"),
              std::string::npos)
        << err;
    EXPECT_TRUE(c.def->warnings_issued);
    // An unknown name on either side drops the whole pair, so only <a> to <A> is left of the
    // three.
    EXPECT_EQ(c.def->ctype.wtoupper_map.size(), 1u);
}

TEST(Ctype, CaseMapPairsOutsideTheMapByCodePointArePassedOverSilently) {
    // A table written for every Unicode map, compiled with Latin-1: pairs
    // naming a character by its code point that this map lacks, on either
    // side and in either case of hex digits, are left out without a word.
    struct Case {
        const char* pairs;
        std::size_t wide_entries;
        const char* warning;  // empty: none
    };
    // In the first case the map has <U00B5> but not <U039C>, and a missing target is enough to
    // drop the pair. <Uzz> and <Ux39C> look similar but are not U followed by hex digits alone, so
    // they are reported like other unknown names.
    const Case cases[] = {
        {"(<a>,<A>);(<U00B5>,<U039C>);(<U0101>,<U0100>)", 1, ""},
        {"(<U03c0>,<U03a0>);(<b>,<B>)", 1, ""},
        {"(<U0061>,<U0041>);(<Uzz>,<A>)", 1, "unknown symbol name <Uzz> found"},
        {"(<a>,<A>);(<U00B5>,<Ux39C>)", 1, "unknown symbol name <Ux39C> found"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.pairs);
        Compiled c(section(std::string("toupper ") + k.pairs + "\n"), latin1_map());
        const std::string err = stderr_of([&] { c.process(); });
        EXPECT_EQ(c.def->ctype.wtoupper_map.size(), k.wide_entries);
        if (*k.warning) {
            EXPECT_NE(err.find(k.warning), std::string::npos) << err;
            EXPECT_TRUE(c.def->warnings_issued);
        } else {
            EXPECT_EQ(err, "");
            EXPECT_FALSE(c.def->warnings_issued);
        }
    }
}

// The names inside a pair are separated by a comma; the semicolon is valid only between pairs.
TEST(Ctype, MalformedPairIsError111) {
    Compiled c(section("toupper (<a>;<A>)\n"), latin1_map());
    const std::string err = error_of([&] { c.process(); });
    EXPECT_NE(err.find("Error 111: invalid pair (<a>;<A>)\n"), std::string::npos) << err;
}

TEST(Ctype, SourceEndingInsideTheSectionIsError312) {
    // These sources are written out in full because section() would add the END line. They stop
    // after a complete line, without a line end, after an ellipsis that waits for its end, and
    // after a case pair.
    for (const char* src : {"LC_CTYPE\nupper <a>\n", "LC_CTYPE\nupper <a>", "LC_CTYPE\nupper <a>;...",
                            "LC_CTYPE\ntoupper (<a>,<A>)"}) {
        Compiled c(src, latin1_map());
        const std::string err = error_of([&] { c.process(); });
        EXPECT_NE(err.find("Error 312: end of file reached inside LC_CTYPE section in " +
                           c.dir.file("src")),
                  std::string::npos)
            << src << ": " << err;
    }
}

TEST(Ctype, WrongEndIsError312) {
    Compiled c("LC_CTYPE\nupper <a>\nEND LC_TIME\n", latin1_map());
    const std::string err = error_of([&] { c.process(); });
    EXPECT_NE(err.find("Error 312: wrong section name in END directive\n"), std::string::npos);
}

TEST(Ctype, UnknownLinesAreSkippedAndSectionsAdd) {
    Compiled c("LC_CTYPE\nclass \"foo\" <a>\nupper <A>\nEND LC_CTYPE\nLC_CTYPE\nlower <a>\nEND "
               "LC_CTYPE\n",
               latin1_map());
    c.process();
    // Two entries, one from each section: the second section adds to the first instead of
    // replacing it, and the class line with the quoted name leaves nothing behind.
    EXPECT_EQ(c.def->ctype.wmask_map.size(), 2u);
    EXPECT_TRUE(c.def->ctype.wmask_map.at('A') & UPPER);
    EXPECT_TRUE(c.def->ctype.wmask_map.at('a') & LOWER);
}

// ---- copy ----------------------------------------------------------------

namespace {

// Another section comes before LC_CTYPE, so a copy has to read past it to reach the part it wants.
const char* copied_source =
    "LC_IDENTIFICATION\ncategory \"i18n:2012\";LC_CTYPE\nEND LC_IDENTIFICATION\n"
    "LC_CTYPE\nupper <A>\ntoupper (<a>,<A>)\nEND LC_CTYPE\n";

// readlink() does not add a NUL, so the string is built from the returned length. A path that is
// missing or is not a link gives an empty string, which makes the comparisons with a real path
// fail.
std::string link_of(const std::string& path) {
    char buf[4096];
    const ssize_t n = readlink(path.c_str(), buf, sizeof buf);
    return n < 0 ? std::string() : std::string(buf, static_cast<std::size_t>(n));
}

}  // namespace

TEST(CtypeCopy, WritesTheSharedFileOnceAndLinksEveryLocale) {
    Compiled a(section("copy \"xx_YY\"\n"), latin1_map(), false, "cm", "aa");
    a.add_file("xx_YY", copied_source);
    a.process();
    EXPECT_TRUE(a.def->ctype.ctype_copy);
    // The name is built from the copied locale and the character map, and the file lies one level
    // above the locale's own directory, where other locales in the tree can find it.
    const std::string shared = a.dir.file("out/xx_YY.ctype.cm");
    EXPECT_EQ(a.def->ctype.ctype_path, shared);
    EXPECT_FALSE(a.def->ctype.ctype_shared_exists);
    a.def->ctype.write_ctype(a.out);
    EXPECT_EQ(link_of(a.out + "/LC_CTYPE"), shared);  // absolute output path
    const std::string bytes = vxtest::read_file(shared);
    // After the header come one toupper pair and one mask entry of 8 bytes each, then the names
    // with their NULs: 11 bytes for the codeset and 3 for "cm".
    ASSERT_EQ(bytes.size(), 1568u + 8 + 8 + 11 + 3);
    EXPECT_EQ(bytes[28 + 'a'], 'A');
    EXPECT_EQ(u32_at(bytes, 540 + 4 * 'A'), UPPER | ALPHA | PRINT | GRAPH);

    // A second locale in the same tree finds the file and only links it.
    vxtest::write_file(shared, "kept");
    vxtest::write_file(a.dir.file("src2"), section("copy \"xx_YY\"\n"));
    vxtest::run({"mkdir", "-p", a.dir.file("out/bb")});
    Def b(a.dir.file("src2").c_str(), a.dir.file("out/bb").c_str(), *a.cm, false);
    b.process_input();
    EXPECT_TRUE(b.ctype.ctype_shared_exists);
    b.ctype.write_ctype(a.dir.file("out/bb"));
    // The file's content was replaced with "kept" before the second locale was compiled, so any
    // rewrite of it would show here.
    EXPECT_EQ(vxtest::read_file(shared), "kept");
    EXPECT_EQ(link_of(a.dir.file("out/bb/LC_CTYPE")), shared);
    EXPECT_EQ(vxtest::read_file(a.dir.file("out/bb/LC_CTYPE")), "kept");
}

TEST(CtypeCopy, SharedFileIsNamedFromTheLastComponentOnly) {
    Compiled a(section("copy \"sub/../sub/xx_YY\"\n"), latin1_map());
    // The directory has to exist before add_file() puts the copied source into it.
    vxtest::run({"mkdir", "-p", a.dir.file("sub")});
    a.add_file("sub/xx_YY", copied_source);
    a.process();
    EXPECT_EQ(a.def->ctype.ctype_path, a.dir.file("out/xx_YY.ctype.cm"));
}

TEST(CtypeCopy, LinesBesideTheCopyGetAFileOfTheirOwn) {
    // Even with the shared file present, the copied tables are read and the
    // locale's own line is added to them in a private file.
    Compiled a(section("copy \"xx_YY\"\nlower <b>\n"), latin1_map());
    a.add_file("xx_YY", copied_source);
    vxtest::write_file(a.dir.file("out/xx_YY.ctype.cm"), "shared");
    a.process();
    const std::string bytes = a.ctype_file();
    struct stat st;
    // lstat() looks at the entry itself. stat() would follow a link to the shared file and report
    // a regular file in either case.
    ASSERT_EQ(lstat((a.out + "/LC_CTYPE").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(bytes[28 + 'a'], 'A');
    EXPECT_EQ(u32_at(bytes, 540 + 4 * 'A'), UPPER | ALPHA | PRINT | GRAPH);
    EXPECT_EQ(u32_at(bytes, 540 + 4 * 'b'), LOWER | ALPHA | PRINT | GRAPH);
    EXPECT_EQ(vxtest::read_file(a.dir.file("out/xx_YY.ctype.cm")), "shared");
}

TEST(CtypeCopy, AnExistingSharedFileServesWithoutTheCopiedSource) {
    Compiled a(section("copy \"gone_GG\"\n"), latin1_map());
    vxtest::write_file(a.dir.file("out/gone_GG.ctype.cm"), "shared");
    // The source gone_GG is never created, so this succeeds only because the shared file is there.
    // Without one, a missing source ends in error 500, as CopyErrors shows.
    a.process();
    EXPECT_TRUE(a.def->ctype.ctype_shared_exists);
    a.def->ctype.write_ctype(a.out);
    EXPECT_EQ(link_of(a.out + "/LC_CTYPE"), a.dir.file("out/gone_GG.ctype.cm"));
}

TEST(CtypeCopy, RebuildReplacesTheLinkInsteadOfWritingThroughIt) {
    Compiled a(section("copy \"xx_YY\"\n"), latin1_map());
    a.add_file("xx_YY", copied_source);
    a.process();
    a.def->ctype.write_ctype(a.out);
    const std::string shared = a.dir.file("out/xx_YY.ctype.cm");
    const std::string before = vxtest::read_file(shared);
    ASSERT_EQ(link_of(a.out + "/LC_CTYPE"), shared);

    // The same locale rebuilt with a section of its own.
    vxtest::write_file(a.dir.file("src3"), section("upper <b>\n"));
    Def again(a.dir.file("src3").c_str(), a.out.c_str(), *a.cm, false);
    again.process_input();
    // At this point LC_CTYPE is still a link to the shared file. Opening that path for writing
    // would follow it and change the data of every locale linked there, so the link has to be
    // replaced; the comparison with the earlier bytes checks this.
    again.ctype.write_ctype(a.out);
    EXPECT_EQ(vxtest::read_file(shared), before);
    struct stat st;
    ASSERT_EQ(lstat((a.out + "/LC_CTYPE").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(u32_at(vxtest::read_file(a.out + "/LC_CTYPE"), 540 + 4 * 'b'),
              UPPER | ALPHA | PRINT | GRAPH);

    // And back to the copy: the file of its own gives way to the link.
    Def third(a.dir.file("src").c_str(), a.out.c_str(), *a.cm, false);
    third.process_input();
    third.ctype.write_ctype(a.out);
    // The path now holds a regular file, and a link cannot be created over an existing name, so
    // the old file has to go first.
    EXPECT_EQ(link_of(a.out + "/LC_CTYPE"), shared);
}

TEST(CtypeCopy, CopyErrors) {
    struct Case {
        const char* body;
        const char* copied;  // content of the file "xx", or null
        const char* msg;
    } cases[] = {
        {"copy xx\n", nullptr, "Error 312: expected string following \"copy\" directive\n"},
        {"copy \"xx\"\n", "LC_TIME\nEND LC_TIME\n", "Error 312: no LC_CTYPE section found in copied file "},
        {"copy \"xx\"\n", "LC_CTYPE\nupper <a>\n", "Error 312: end of file reached inside LC_CTYPE section in "},
        {"copy \"missing\"\n", nullptr,
         "Error 500: copied source missing could not be opened for reading: No such file or "
         "directory\n"},
    };
    for (const Case& k : cases) {
        Compiled c(section(k.body), latin1_map());
        // A null leaves the file out. That is what the case for error 500 needs, while the
        // unquoted name is refused for its missing string.
        if (k.copied) c.add_file("xx", k.copied);
        const std::string err = error_of([&] { c.process(); });
        EXPECT_NE(err.find(k.msg), std::string::npos) << k.body << ": " << err;
    }
}

