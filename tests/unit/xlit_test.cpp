// Transliteration: statements, include files, and the tables built from
// them.
#include "tests/unit/ctype_support.h"

using namespace ctype_test;

namespace {

std::string block(const std::string& body) {
    return "LC_CTYPE\ntranslit_start\n" + body + "translit_end\nEND LC_CTYPE\n";
}

std::vector<std::string> repl(Compiled& c, wchar_t src) {
    auto it = c.def->xlit_map.find(src);
    if (it == c.def->xlit_map.end()) return {};
    return {it->second.begin(), it->second.end()};
}

using Strings = std::vector<std::string>;

}  // namespace

TEST(Xlit, TwoReplacementsInOrderAndTheFirstStatementWins) {
    Compiled c(block("<U00C4> \"<U0041><U0045>\";<U0041>\n"
                     "<U00C4> \"<U0042>\"\n"
                     "<U00D6> \"\";<nope>;\"<U004F>\"\n"),
               latin1_map());
    issue_diag(800, false, nullptr, nullptr);
    const std::string err = stderr_of([&] { c.process(); });
    EXPECT_NE(err.find("Note 801: processing transliteration\n"), std::string::npos);
    EXPECT_EQ(repl(c, 0xC4), (Strings{"AE", "A"}));
    EXPECT_EQ(repl(c, 0xD6), (Strings{"O"}));
    EXPECT_EQ(c.def->xlit_map.size(), 2u);
}

TEST(Xlit, StatementWithNothingKnownLeavesNoEntry) {
    Compiled c(block("<U00C4> <nope>;\"<gone>\";\"\"\n<U00C4> \"<U0041>\"\n"), latin1_map());
    c.process();
    // The first statement left nothing, so the later one is the first.
    EXPECT_EQ(repl(c, 0xC4), (Strings{"A"}));
}

TEST(Xlit, UnexpectedTokenIsWarning709AndNotRecorded) {
    Compiled c(block("<U00C4> word;\"<U0041>\"\n"), latin1_map());
    const std::string err = stderr_of([&] { c.process(); });
    EXPECT_EQ(err, c.dir.file("src") +
                       ":3: Warning 709: ignoring unexpected token in transliteration statement\n"
                       "\t\t<U00C4> word;\"<U0041>\"\n\t\t        ^^^^\n");
    EXPECT_FALSE(c.def->warnings_issued);
    EXPECT_EQ(repl(c, 0xC4), (Strings{"A"}));
}

TEST(Xlit, ReplacementHoldingANulByteIsDropped) {
    Compiled c(block("<U00C4> <U0000>;\"<U0041><U0000>\";<U0041>\n"), latin1_map());
    const std::string err = stderr_of([&] { c.process(); });
    EXPECT_EQ(repl(c, 0xC4), (Strings{"A"}));
    EXPECT_NE(err.find("Warning 709: ignoring unexpected token in transliteration statement\n"),
              std::string::npos);
    EXPECT_FALSE(c.def->warnings_issued);
}

TEST(Xlit, SourceNotInUFormIsError136) {
    for (const char* name : {"<A-umlaut>", "<U>", "<u00C4>"}) {
        Compiled c(block(std::string(name) + " \"<U0041>\"\n"), latin1_map());
        const std::string err = error_of([&] { c.process(); });
        EXPECT_NE(err.find("Error 136: Symbol could not be converted to UCS-4 value(literal form "
                           "should have been <Uxxxxxxxx>)"),
                  std::string::npos)
            << name << ": " << err;
    }
    Compiled c(block("<U80000000> \"<U0041>\"\n"), latin1_map());
    const std::string err = error_of([&] { c.process(); });
    EXPECT_NE(err.find("symbol could not be converted to UCS-4 value (value outside wchar_t "
                       "range)\n"),
              std::string::npos)
        << err;
}

TEST(Xlit, IncludeReadsTheIncludedBlockOnly) {
    Compiled c(block("include \"inc\";\"\"\n<U00C4> \"<U0042>\"\n"), latin1_map());
    c.add_file("inc",
               "% text before the block is not read\n<U00C9> \"<U0058>\"\n"
               "translit_start\n<U00C4> \"<U0041>\"\n<U00D6> \"<U004F>\"\ntranslit_end\n"
               "<U00DC> \"<U0055>\"\n");
    c.process();
    EXPECT_EQ(repl(c, 0xC4), (Strings{"A"}));  // the included statement came first
    EXPECT_EQ(repl(c, 0xD6), (Strings{"O"}));
    EXPECT_EQ(c.def->xlit_map.count(0xC9), 0u);
    EXPECT_EQ(c.def->xlit_map.count(0xDC), 0u);
    EXPECT_EQ(c.def->xlit_map.size(), 2u);
}

TEST(Xlit, NestedIncludesOpenInQueueOrder) {
    // main includes a and b; a includes c. Order of reading: c, then b (the
    // outer line's pending name), then the rest of a, then main.
    Compiled c(block("include \"a\";\"b\"\n<U00C0> \"<U006D>\"\n"), latin1_map());
    c.add_file("a", "translit_start\ninclude \"c\"\n<U00C1> \"<U0061>\"\n<U00C2> \"<U0061>\"\n"
                    "translit_end\n");
    c.add_file("b", "translit_start\n<U00C1> \"<U0062>\"\n<U00C3> \"<U0062>\"\ntranslit_end\n");
    c.add_file("c", "translit_start\n<U00C2> \"<U0063>\"\n<U00C3> \"<U0063>\"\ntranslit_end\n");
    c.process();
    EXPECT_EQ(repl(c, 0xC2), (Strings{"c"}));  // c before the rest of a
    EXPECT_EQ(repl(c, 0xC3), (Strings{"c"}));  // c before b
    EXPECT_EQ(repl(c, 0xC1), (Strings{"b"}));  // b before the rest of a
    EXPECT_EQ(repl(c, 0xC0), (Strings{"m"}));
    EXPECT_EQ(c.cm->get_code_set_name(), "ISO-8859-1");
}

TEST(Xlit, IncludeWithoutANameIsSkipped) {
    Compiled c(block("include \"\";word\n<U00C4> \"<U0041>\"\n"), latin1_map());
    c.process();
    EXPECT_EQ(repl(c, 0xC4), (Strings{"A"}));
}

TEST(Xlit, UnfinishedBlocksAreError312) {
    {
        Compiled c(block("include \"inc\"\n"), latin1_map());
        c.add_file("inc", "<U00C4> \"<U0041>\"\n");
        const std::string err = error_of([&] { c.process(); });
        EXPECT_NE(err.find("Error 312: no translit_start found in included file " +
                           c.dir.file("inc") + "\n"),
                  std::string::npos)
            << err;
    }
    {
        Compiled c(block("include \"inc\"\n"), latin1_map());
        c.add_file("inc", "translit_start\n<U00C4> \"<U0041>\"\n");
        const std::string err = error_of([&] { c.process(); });
        EXPECT_NE(err.find("Error 312: end of file reached inside transliteration block in " +
                           c.dir.file("inc") + "\n"),
                  std::string::npos)
            << err;
    }
    for (const char* src : {"LC_CTYPE\ntranslit_start\n<U00C4> \"<U0041>\"\n",
                            "LC_CTYPE\ntranslit_start\n<U00C4> \"<U0041>\"",
                            "LC_CTYPE\ntranslit_start\ninclude"}) {
        Compiled c(src, latin1_map());
        const std::string err = error_of([&] { c.process(); });
        EXPECT_NE(err.find("Error 312: end of file reached inside transliteration block in " +
                           c.dir.file("src") + "\n"),
                  std::string::npos)
            << src << ": " << err;
    }
}

TEST(Xlit, SelfIncludeStopsWithError312) {
    Compiled c(block("include \"loop\"\n"), latin1_map());
    c.add_file("loop", "translit_start\ninclude \"loop\"\ntranslit_end\n");
    const std::string err = error_of([&] { c.process(); });
    EXPECT_NE(err.find("Error 312: include files nested more than 64 deep\n"), std::string::npos)
        << err.substr(0, 300);
}

TEST(Xlit, TablesAndDataOffsets) {
    Compiled c(block("<U0041> \"<U0061>\"\n<U00C4> \"<U0041><U0045>\";<U0041>\n<U00D6> \"<U004F>\"\n"),
               latin1_map());
    c.process();
    c.def->gen_xlit_data();
    // Blocks: 0x41 "a\0" "\0" (3), 0xC4 "AE\0A\0\0" (6), 0xD6 "O\0\0".
    EXPECT_EQ(c.def->xlit_data_off, (std::map<wchar_t, unsigned>{{0x41, 0}, {0xC4, 3}, {0xD6, 9}}));
    ASSERT_EQ(c.def->xlit_tables.size(), 2u);
    const auto& t0 = c.def->xlit_tables.at(0).off;
    const auto& t1 = c.def->xlit_tables.at(1).off;
    EXPECT_EQ(t0[0x41], 0u);
    EXPECT_EQ(t0[0xC3], 0x80000001u);
    EXPECT_EQ(t1[0x84], 3u);  // C4 is C3 84
    EXPECT_EQ(t1[0x96], 9u);  // D6 is C3 96
    unsigned valid = 0;
    for (auto v : t0) valid += v != 0xFFFFFFFFu;
    for (auto v : t1) valid += v != 0xFFFFFFFFu;
    EXPECT_EQ(valid, 4u);
}

TEST(Xlit, EmptyBlockGivesOneInvalidTable) {
    Compiled c(block(""), latin1_map());
    c.process();
    c.def->gen_xlit_data();
    EXPECT_TRUE(c.def->xlit_map.empty());
    ASSERT_EQ(c.def->xlit_tables.size(), 1u);
    for (auto v : c.def->xlit_tables.at(0).off) EXPECT_EQ(v, 0xFFFFFFFFu);
}

TEST(Xlit, TableNumbersFollowAscendingInsertion) {
    // U+0100 is C4 80, U+00E9 is C3 A9, U+4E00 is E4 B8 80: tables are
    // numbered as first needed in ascending UCS-4 order.
    std::string map = utf8_map();
    map.insert(map.rfind("END CHARMAP"), "<U4E00> \\xe4\\xb8\\x80\n");
    Compiled c(block("<U4E00> \"<U0061>\"\n<U00E9> \"<U0065>\"\n<U0100> \"<U0041>\"\n"), map,
               true);
    c.process();
    c.def->gen_xlit_data();
    ASSERT_EQ(c.def->xlit_tables.size(), 5u);
    const auto& t = c.def->xlit_tables;
    EXPECT_EQ(t.at(0).off[0xC3], 0x80000001u);
    EXPECT_EQ(t.at(0).off[0xC4], 0x80000002u);
    EXPECT_EQ(t.at(0).off[0xE4], 0x80000003u);
    EXPECT_EQ(t.at(3).off[0xB8], 0x80000004u);
    EXPECT_EQ(t.at(1).off[0xA9], 0u);  // U+00E9 first in order: block 0
    EXPECT_EQ(t.at(2).off[0x80], 3u);
    EXPECT_EQ(t.at(4).off[0x80], 6u);
}
