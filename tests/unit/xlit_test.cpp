// Transliteration: statements, include files, and the tables built from
// them.
#include "tests/unit/ctype_support.h"

#include <cstring>

using namespace ctype_test;

namespace {

std::string block(const std::string& body) {
    return "LC_CTYPE\ntranslit_start\n" + body + "translit_end\nEND LC_CTYPE\n";
}

std::vector<std::string> repl(Compiled& c, wchar_t src) {
    auto it = c.def->xlit.xlit_map.find(src);
    if (it == c.def->xlit.xlit_map.end()) return {};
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
    EXPECT_EQ(repl(c, 0xD6), (Strings{""}));  // "" deletes; what follows is never used
    EXPECT_EQ(c.def->xlit.xlit_map.size(), 2u);
}

// A statement with nothing known, or an include without a name, leaves no
// entry: the later statement for the character is then the first.
TEST(Xlit, StatementLeavingNothingGivesWayToTheNext) {
    for (const char* first : {"<U00C4> <nope>;\"<gone>\"\n", "include \"\";word\n"}) {
        SCOPED_TRACE(first);
        Compiled c(block(std::string(first) + "<U00C4> \"<U0041>\"\n"), latin1_map());
        c.process();
        EXPECT_EQ(repl(c, 0xC4), (Strings{"A"}));
    }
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
    EXPECT_EQ(repl(c, 0xC4), (Strings{"B"}));  // the file's own rule wins over its include
    EXPECT_EQ(repl(c, 0xD6), (Strings{"O"}));
    EXPECT_EQ(c.def->xlit.xlit_map.count(0xC9), 0u);
    EXPECT_EQ(c.def->xlit.xlit_map.count(0xDC), 0u);
    EXPECT_EQ(c.def->xlit.xlit_map.size(), 2u);
}

TEST(Xlit, OwnRulesWinOverIncludesAtEveryLevel) {
    // main includes a and b; a includes c. Priority: main, a, c, b: each
    // file's own rules, then its includes in order, each with its own.
    Compiled c(block("include \"a\";\"b\"\n<U00C0> \"<U006D>\"\n"), latin1_map());
    c.add_file("a", "translit_start\ninclude \"c\"\n<U00C1> \"<U0061>\"\n<U00C2> \"<U0061>\"\n"
                    "translit_end\n");
    c.add_file("b", "translit_start\n<U00C1> \"<U0062>\"\n<U00C3> \"<U0062>\"\n<U00C4> \"<U0062>\"\n"
                    "translit_end\n");
    c.add_file("c", "translit_start\n<U00C2> \"<U0063>\"\n<U00C3> \"<U0063>\"\ntranslit_end\n");
    c.process();
    EXPECT_EQ(repl(c, 0xC2), (Strings{"a"}));  // a over what it includes
    EXPECT_EQ(repl(c, 0xC3), (Strings{"c"}));  // c, included by a, before b
    EXPECT_EQ(repl(c, 0xC1), (Strings{"a"}));  // a before b
    EXPECT_EQ(repl(c, 0xC4), (Strings{"b"}));
    EXPECT_EQ(repl(c, 0xC0), (Strings{"m"}));
    EXPECT_EQ(c.cm->get_code_set_name(), "ISO-8859-1");
}

// Depth is the length of one chain of includes, not the number of files: a
// tree seven levels deep with two files below each is read whole.
TEST(Xlit, DeepTreesAndLongChains) {
    {
        Compiled c(block("include \"n1\"\n"), latin1_map());
        // n<k> includes n<2k> and n<2k+1>; the leaves (64-127) say nothing.
        for (int k = 1; k < 128; ++k) {
            std::string text = "translit_start\n";
            if (k < 64)
                text += "include \"n" + std::to_string(2 * k) + "\";\"n" + std::to_string(2 * k + 1) +
                        "\"\n";
            if (k == 127) text += "<U00C5> \"<U0041>\"\n";
            c.add_file("n" + std::to_string(k), text + "translit_end\n");
        }
        stderr_of([&] { c.process(); });
        EXPECT_EQ(repl(c, 0xC5), (Strings{"A"}));
    }
    // One chain: 64 files below the source are fine, 65 are not.
    for (int files : {64, 65}) {
        Compiled c(block("include \"c1\"\n"), latin1_map());
        for (int k = 1; k <= files; ++k)
            c.add_file("c" + std::to_string(k),
                       "translit_start\n" +
                           (k < files ? "include \"c" + std::to_string(k + 1) + "\"\n"
                                      : std::string("<U00C6> \"<U0041>\"\n")) +
                           "translit_end\n");
        if (files == 64) {
            stderr_of([&] { c.process(); });
            EXPECT_EQ(repl(c, 0xC6), (Strings{"A"}));
        } else {
            EXPECT_EQ(error_of([&] { c.process(); }),
                      c.dir.file("c64") + ":2: Error 312: include files nested more than 64 deep\n"
                                          "\t\tinclude \"c65\"\n\t\t        ^^^^^\n");
        }
    }
}

// A file named again after it was read adds nothing (its statements lost
// to the first ones), so it is not read again: forty levels of two files
// that both include both files of the next level cost eighty readings,
// not 2^40.
TEST(Xlit, FilesNamedAgainAreReadOnce) {
    Compiled c(block("include \"a1\";\"b1\"\n"), latin1_map());
    const int levels = 40;
    for (int k = 1; k <= levels; ++k) {
        const std::string next = std::to_string(k + 1);
        for (const char* f : {"a", "b"}) {
            std::string text = "translit_start\n";
            if (k < levels) text += "include \"a" + next + "\";\"b" + next + "\"\n";
            if (k == levels) text += std::string("<U00C7> \"<U00") + (*f == 'a' ? "61" : "62") + ">\"\n";
            c.add_file(f + std::to_string(k), text + "translit_end\n");
        }
    }
    issue_diag(800, false, nullptr, nullptr);
    const std::string err = stderr_of([&] { c.process(); });
    std::size_t readings = 0;
    for (std::size_t at = 0; (at = err.find("Note 802: reading ", at)) != std::string::npos; ++at)
        ++readings;
    EXPECT_EQ(readings, 2u * levels);
    EXPECT_EQ(repl(c, 0xC7), (Strings{"a"}));  // the deepest a, read first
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

// One file under two names in two directories finds its own includes in
// each: both readings count.
TEST(Xlit, OneFileInTwoDirectoriesIsReadInEach) {
    Compiled c(block("include \"d1/inc\";\"d2/inc\"\n"), latin1_map());
    vxtest::run({"mkdir", "-p", c.dir.file("d1"), c.dir.file("d2")});
    c.add_file("d1/inc", "translit_start\ninclude \"leaf\"\ntranslit_end\n");
    ASSERT_EQ(vxtest::run({"ln", c.dir.file("d1/inc"), c.dir.file("d2/inc")}).status, 0);
    c.add_file("d1/leaf", "translit_start\n<U00C4> \"<U0061>\"\ntranslit_end\n");
    c.add_file("d2/leaf", "translit_start\n<U00C5> \"<U0062>\"\ntranslit_end\n");
    stderr_of([&] { c.process(); });
    EXPECT_EQ(repl(c, 0xC4), (Strings{"a"}));
    EXPECT_EQ(repl(c, 0xC5), (Strings{"b"}));
}

TEST(Xlit, IncludeCyclesAreError312) {
    struct {
        const char* main_include;
        std::vector<std::pair<std::string, std::string>> files;
        const char* at;     // the file whose include line closes the cycle, and its line
        const char* line;
        const char* named;  // the path of the file named there, below the directory
        const char* token;  // the name on that line
    } cases[] = {
        {"loop", {{"loop", "include \"loop\""}}, "loop", "2", "loop", "\"loop\""},
        {"a", {{"a", "include \"b\""}, {"b", "include \"x\";\"a\""}, {"x", ""}}, "b", "2", "a",
         "\"a\""},
        // The same file under another name.
        {"a", {{"a", "include \"./a\""}}, "a", "2", "./a", "\"./a\""},
        // The source itself, whose block is being read.
        {"src", {}, "src", "3", "src", "\"src\""},
    };
    for (const auto& k : cases) {
        Compiled c(block("include \"" + std::string(k.main_include) + "\"\n"), latin1_map());
        for (const auto& [name, body] : k.files)
            c.add_file(name, "translit_start\n" + body + "\ntranslit_end\n");
        const std::string err = error_of([&] { c.process(); });
        const std::string head = c.dir.file(k.at) + ":" + k.line + ": Error 312: include cycle: " +
                                 c.dir.file(k.named) + " is already being read\n";
        EXPECT_EQ(err.substr(0, head.size()), head) << k.main_include << ": " << err;
        EXPECT_NE(err.find(std::string(std::strlen(k.token), '^') + "\n"), std::string::npos) << err;
    }
}

TEST(Xlit, TablesAndDataOffsets) {
    Compiled c(block("<U0041> \"<U0061>\"\n<U00C4> \"<U0041><U0045>\";<U0041>\n<U00D6> \"<U004F>\"\n"),
               latin1_map());
    c.process();
    c.def->xlit.gen_xlit_data();
    // Blocks: 0x41 "a\0" "\0" (3), 0xC4 "AE\0A\0\0" (6), 0xD6 "O\0\0".
    EXPECT_EQ(c.def->xlit.xlit_data_off, (std::map<wchar_t, unsigned>{{0x41, 0}, {0xC4, 3}, {0xD6, 9}}));
    ASSERT_EQ(c.def->xlit.xlit_tables.size(), 2u);
    const auto& t0 = c.def->xlit.xlit_tables.at(0);
    const auto& t1 = c.def->xlit.xlit_tables.at(1);
    EXPECT_EQ(t0.get(0x41), 0u);
    EXPECT_EQ(t0.get(0xC3), 0x80000001u);
    EXPECT_EQ(t1.get(0x84), 3u);  // C4 is C3 84
    EXPECT_EQ(t1.get(0x96), 9u);  // D6 is C3 96
    unsigned valid = 0;
    for (unsigned b = 0; b < 256; ++b) valid += (t0.get(b) != 0xFFFFFFFFu) + (t1.get(b) != 0xFFFFFFFFu);
    EXPECT_EQ(valid, 4u);
}

// An empty replacement deletes: its character keeps a leaf whose block
// ends at once; a list ending in "" stores what comes before it.
TEST(Xlit, EmptyReplacementIsABlockThatEndsAtOnce) {
    Compiled c(block("<U00C4> \"\"\n<U00D6> \"<U004F>\";\"\";\"<U0058>\"\n"), latin1_map());
    c.process();
    EXPECT_EQ(repl(c, 0xC4), (Strings{""}));
    EXPECT_EQ(repl(c, 0xD6), (Strings{"O", ""}));
    c.def->xlit.gen_xlit_data();
    // Blocks: 0xC4 "\0" (1), 0xD6 "O\0\0".
    EXPECT_EQ(c.def->xlit.xlit_data_off, (std::map<wchar_t, unsigned>{{0xC4, 0}, {0xD6, 1}}));
    const std::string file = c.codeset_file();
    EXPECT_EQ(file.substr(file.size() - 4), std::string("\0O\0\0", 4));
}

// Sources of today write characters as UTF-8 text: a word of one character
// is a source character, words and strings of UTF-8 text are replacements.
// Other words are passed over.
TEST(Xlit, Utf8TextStatements) {
    Compiled c(block("\xe2\x80\x9e \xc2\xbb;\",,\"\n\xc3\x84 \"\xc3\x84\";\"AE\"\n"
                     "ab <U0041>\n\xe2\x80\x9e\xe2\x80\x9e <U0041>\n"),
               latin1_map());
    const std::string err = stderr_of([&] { c.process(); });
    EXPECT_EQ(err, "");
    EXPECT_EQ(repl(c, 0x201E), (Strings{"\xbb", ",,"}));
    EXPECT_EQ(repl(c, 0xC4), (Strings{"\xc4", "AE"}));
    EXPECT_EQ(c.def->xlit.xlit_map.size(), 2u);
}

// The order of files: a file's own rules, its includes, then its copied
// LC_CTYPE sections; default_missing follows it too. A rule the map can
// encode nothing of holds its character against the files after it.
TEST(Xlit, CopiesRankAfterIncludesAndUnencodableRulesHoldTheirCharacter) {
    Compiled c("LC_CTYPE\ncopy \"base\"\ntranslit_start\ninclude \"inc\";\"\"\n"
               "default_missing <nope>;<U002A>\ndefault_missing <U002B>\n<U00C4> <U0042>\n"
               "translit_end\nEND LC_CTYPE\n",
               latin1_map());
    c.add_file("base", block("<U00C4> <U0041>\n<U00D6> <U004F>\n<U00C5> <U0041>\n"
                             "default_missing <U0040>\n"));
    c.add_file("inc", "translit_start\ndefault_missing <U003F>\n<U00DC> <U0055>\n"
                      "<U00D6> <U0030>\n<U00C5> <U2126>\ntranslit_end\n");
    c.process();
    EXPECT_EQ(c.def->xlit.xlit_default_missing, "*");
    EXPECT_EQ(repl(c, 0xC4), (Strings{"B"}));  // own over the copy
    EXPECT_EQ(repl(c, 0xDC), (Strings{"U"}));
    // inc was read after base, but the copying file includes it.
    EXPECT_EQ(repl(c, 0xD6), (Strings{"0"}));
    EXPECT_EQ(c.def->xlit.xlit_map.count(0xC5), 0u);
    std::string narrow;
    std::wstring wide;
    EXPECT_TRUE(c.def->xlit.transliterate(0xC5, narrow, wide));
    EXPECT_EQ(narrow, "*");
}

TEST(Xlit, EmptyBlockGivesOneInvalidTable) {
    Compiled c(block(""), latin1_map());
    c.process();
    c.def->xlit.gen_xlit_data();
    EXPECT_TRUE(c.def->xlit.xlit_map.empty());
    ASSERT_EQ(c.def->xlit.xlit_tables.size(), 1u);
    for (unsigned b = 0; b < 256; ++b) EXPECT_EQ(c.def->xlit.xlit_tables.at(0).get(b), 0xFFFFFFFFu);
}

TEST(Xlit, TableNumbersFollowAscendingInsertion) {
    // U+0100 is C4 80, U+00E9 is C3 A9, U+4E00 is E4 B8 80: tables are
    // numbered as first needed in ascending UCS-4 order.
    std::string map = utf8_map();
    map.insert(map.rfind("END CHARMAP"), "<U4E00> \\xe4\\xb8\\x80\n");
    Compiled c(block("<U4E00> \"<U0061>\"\n<U00E9> \"<U0065>\"\n<U0100> \"<U0041>\"\n"), map,
               true);
    c.process();
    c.def->xlit.gen_xlit_data();
    ASSERT_EQ(c.def->xlit.xlit_tables.size(), 5u);
    const auto& t = c.def->xlit.xlit_tables;
    EXPECT_EQ(t.at(0).get(0xC3), 0x80000001u);
    EXPECT_EQ(t.at(0).get(0xC4), 0x80000002u);
    EXPECT_EQ(t.at(0).get(0xE4), 0x80000003u);
    EXPECT_EQ(t.at(3).get(0xB8), 0x80000004u);
    EXPECT_EQ(t.at(1).get(0xA9), 0u);  // U+00E9 first in order: block 0
    EXPECT_EQ(t.at(2).get(0x80), 3u);
    EXPECT_EQ(t.at(4).get(0x80), 6u);
}
