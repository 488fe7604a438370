// Character map reader: file grammar, character section, ranges, the lookup
// tables and their first-definition-wins rule, and its syntax errors.
#include <gtest/gtest.h>

#include <clocale>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "localedef/charmap/charmap.h"
#include "localedef/scanner/diag.h"
#include "tests/support/diag_capture.h"
#include "tests/support/test_support.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

// Each test writes a small character map into a temporary directory, reads it with Charmap, and
// compares the lookup tables, the names in order of definition or the printed diagnostics with
// literal values. read() leaves the location of the file in `path` and the captured output in
// `err`; error_of() returns that output for a map that must be refused, and located() builds the
// expected message from `path`. So located() gives the right text only after the read it is
// compared with. portable_lines() and with_portable() supply the 103 portable characters for tests
// that expect nothing to be printed, while the other tests turn the forward tables off, expect an
// error or leave the output unchecked.
class CharmapTest : public vxtest::CLocaleDiagTest {
protected:

    // Reads `text` as the file `name`, with UCS-4 values as wide characters.
    std::unique_ptr<Charmap> read(const std::string& text, const std::string& name = "map",
                                  bool forward = true, bool reverse = true) {
        // Kept in the fixture rather than in a local, because located() puts it in front of the
        // expected message.
        path = dir.file(name);
        vxtest::write_file(path, text);
        // Googletest allows one capture of stderr at a time, so both ways out of this function
        // have to end it; one left open would abort the next CaptureStderr().
        CaptureStderr();
        std::unique_ptr<Charmap> cm;
        try {
            // The flags are, in order, UTF-8, forward tables, reverse tables and UCS wide
            // characters.
            cm = std::make_unique<Charmap>("", path.c_str(), false, forward, reverse, false);
        } catch (...) {
            // Taken before the exception goes on, so that error_of() finds the message in `err`.
            err = GetCapturedStderr();
            throw;
        }
        err = GetCapturedStderr();
        return cm;
    }

    // What reading `text` printed; fails unless it ended with an error.
    std::string error_of(const std::string& text, bool forward = true) {
        // Only loc_exception counts as the expected failure; another exception leaves this
        // function and fails the test by itself.
        bool threw = false;
        try {
            read(text, "map", forward);
        } catch (const loc_exception&) {
            threw = true;
        }
        // An EXPECT, since ASSERT macros return without a value and do not compile in a function
        // that returns a string.
        EXPECT_TRUE(threw) << text;
        return err;
    }

    // The located form of a diagnostic with its echo.
    std::string located(unsigned line, const std::string& kind_code, const std::string& msg,
                        const std::string& src_line, unsigned column, std::size_t width) {
        // The message brings its own newline. The echo has two tabs before the source line and two
        // before the carets, and `column` counts from 0: in `<code_set_name> <x>` the token <x>
        // has column 16 and width 3. A width of 0 gives a line without carets.
        return path + ":" + std::to_string(line) + ": " + kind_code + ": " + msg + "\t\t" +
               src_line + "\n\t\t" + std::string(column, ' ') + std::string(width, '^') + "\n";
    }

    vxtest::TempDir dir;
    std::string path;
    // The output of the latest read() alone: each call replaces it, so it has to be compared
    // before the next one.
    std::string err;
};

// Every portable character as a single byte, so no warning 702 is printed.
std::string portable_lines() {
    // The index into portable_charset is the byte value, and a null entry is a code without a
    // portable name. The lines come out in ascending order of code, which makes <NUL> the first
    // name of a map built from them.
    std::string s;
    for (int c = 0; c < 128; ++c) {
        if (!Charmap::portable_charset[c]) continue;
        char buf[64];
        // The exact form matters: tests cut a line out again by the length of its text, such as
        // `<tilde> \x7e` and its newline, so a change of spacing or of hex case here has to be
        // made there too.
        std::snprintf(buf, sizeof buf, "%s \\x%02x\n", Charmap::portable_charset[c], c);
        s += buf;
    }
    return s;
}

// Portable names convert to UCS-4 only through a converter, hence the code set.
std::string with_portable(const std::string& header, const std::string& extra) {
    // The added line goes first, so every line of `header` then sits one line lower in the file
    // than in the argument. A header that names a code set anywhere is left as it is.
    std::string h = header.find("<code_set_name>") == std::string::npos
                        ? "<code_set_name> ISO-8859-1\n" + header
                        : header;
    // `extra` comes after the portable characters, so its first name has index 103 in the list of
    // names.
    return h + "CHARMAP\n" + portable_lines() + extra + "END CHARMAP\n";
}

// The number is read from the start of the value: `2x junk` gives 2. m1 has no <mb_cur_max> and
// gets 1, the length of its longest encoding. In m5 a WIDTH section comes first, and the header
// line after it must still take effect.
TEST_F(CharmapTest, HeaderLinesAndCodeSetName) {
    struct Case {
        const char* file;
        const char* header;
        const char* code_set;
        int mb_cur_max;
    } cases[] = {
        {"m1", "<code_set_name> \"ISO-8859-15\"\n", "ISO-8859-15", 1},
        {"m2", "<code_set_name> ISO-8859-15\n<mb_cur_max> 3\n", "ISO-8859-15", 3},
        {"m3", "# comment\n\n<mb_cur_min> 1\n<mb_cur_max> 2x junk\n", "ISO-8859-1", 2},
        {"m4", "<mb_cur_max> 16\n", "ISO-8859-1", 16},
        {"m5", "WIDTH\n<A> 1\nEND WIDTH\n<mb_cur_max> 4\n", "ISO-8859-1", 4},
    };
    for (const auto& c : cases) {
        // Each case has its own file name because the charmap name is checked against it below.
        auto cm = read(with_portable(c.header, ""), c.file);
        EXPECT_EQ(cm->get_code_set_name(), c.code_set) << c.file;
        EXPECT_EQ(cm->get_mb_cur_max(), c.mb_cur_max) << c.file;
        EXPECT_EQ(cm->get_charmap_name(), c.file);
        EXPECT_EQ(cm->get_path(), path);
        EXPECT_EQ(err, "") << c.file;
    }
}

// The forward tables are off, so a map of one character draws no warning about absent portable
// ones. The UCS-4 table is filled all the same.
TEST_F(CharmapTest, CodeSetNameDefaultsToTheFileName) {
    // Without a converter the values come from the <U> names.
    auto cm = read("CHARMAP\n<U0041> \\x41\nEND CHARMAP\n", "ISO-8859-1", false, true);
    EXPECT_EQ(cm->get_code_set_name(), "ISO-8859-1");
    EXPECT_EQ(cm->get_charmap_name(), "ISO-8859-1");
    EXPECT_EQ(cm->get_ucs4_cmap().at("<U0041>"), wchar_t(0x41));
    EXPECT_EQ(err, "");
}

// The header fields hold one byte, and the query mode walks the tries no
// deeper than <mb_cur_max>: a value outside 1..16, or an encoding longer
// than it allows, is refused at its line; so is a code set name too long
// to name the codeset database.
TEST_F(CharmapTest, MbCurMaxEncodingLengthAndCodeSetNameAreBounded) {
    const std::string cs = "<code_set_name> ISO-8859-1\n";
    // The text of 17 encoded bytes, one more than the longest encoding allowed.
    std::string enc17;
    for (int i = 0; i < 17; ++i) enc17 += "\\x81";
    // Lines count from 1 and columns from 0: <mb_cur_max> is 12 characters long, so its value
    // starts at column 13. 256 would become 0 if it were cut to one byte, and the twenty nines do
    // not fit in 64 bits, so both show that the range is checked on the value as written. An
    // encoding that is too long is reported at its name, and for a range at the first name.
    struct Case {
        std::string text;
        unsigned line, column;
        std::size_t width;
        std::string msg, src;
    } cases[] = {
        {"<mb_cur_max> none\n", 1, 13, 4, "<mb_cur_max> must be in the range [1, 16], got: none\n",
         "<mb_cur_max> none"},
        {"<mb_cur_max> 0\n", 1, 13, 1, "<mb_cur_max> must be in the range [1, 16], got: 0\n",
         "<mb_cur_max> 0"},
        {"<mb_cur_max> -5\n", 1, 13, 2, "<mb_cur_max> must be in the range [1, 16], got: -5\n",
         "<mb_cur_max> -5"},
        {"<mb_cur_max> 17\n", 1, 13, 2, "<mb_cur_max> must be in the range [1, 16], got: 17\n",
         "<mb_cur_max> 17"},
        {"<mb_cur_max> 256\n", 1, 13, 3, "<mb_cur_max> must be in the range [1, 16], got: 256\n",
         "<mb_cur_max> 256"},
        {"<mb_cur_max> 99999999999999999999\n", 1, 13, 20,
         "<mb_cur_max> must be in the range [1, 16], got: 99999999999999999999\n",
         "<mb_cur_max> 99999999999999999999"},
        // No value: the line itself is the place.
        {"<mb_cur_max>\n<code_set_name> ISO-8859-15\n", 1, 0, 12,
         "<mb_cur_max> must be in the range [1, 16], got: \n", "<mb_cur_max>"},
        {cs + "<mb_cur_max> 1\nCHARMAP\n<A> \\x41\n<B> \\x81\\x42\nEND CHARMAP\n", 5, 0, 3,
         "encoding of <B> is 2 bytes long, more than <mb_cur_max> (1)\n", "<B> \\x81\\x42"},
        {cs + "<mb_cur_max> 2\nCHARMAP\n<j01>..<j03> \\x81\\x82\\x41\nEND CHARMAP\n", 4, 0, 5,
         "encoding of <j01> is 3 bytes long, more than <mb_cur_max> (2)\n",
         "<j01>..<j03> \\x81\\x82\\x41"},
        {cs + "CHARMAP\n<A> " + enc17 + "\nEND CHARMAP\n", 3, 0, 3,
         "encoding of <A> is 17 bytes long, more than 16 bytes\n", "<A> " + enc17},
        // The name becomes a file name: a longer one would fail at the rename.
        {"<code_set_name> " + std::string(129, 'x') + "\n", 1, 16, 129,
         "<code_set_name> is 129 bytes long, more than 128 bytes\n",
         "<code_set_name> " + std::string(129, 'x')},
        // <mb_cur_max> after the characters it would have refused.
        {"CHARMAP\n<U0041> \\x81\\x41\nEND CHARMAP\n<mb_cur_max> 1\n", 4, 13, 1,
         "<mb_cur_max> 1 is less than the longest encoding before it (2 bytes)\n",
         "<mb_cur_max> 1"},
    };
    for (const auto& c : cases) {
        // Called before the comparison, not inside it: the order in which function arguments are
        // evaluated is unspecified, and located() could see an old path. With the forward tables
        // off the error is the only text expected.
        const std::string got = error_of(c.text, false);  // sets `path` for located()
        EXPECT_EQ(got, located(c.line, "Error 399", c.msg, c.src, c.column, c.width)) << c.text;
    }
}

// Without <mb_cur_max> the longest encoding stands in for it (so that the
// databases agree with their tries), up to 16 bytes. No converter and no
// portable check: the values come from the <U> names.
TEST_F(CharmapTest, MbCurMaxDefaultsToTheLongestEncoding) {
    // Exactly 16 bytes, the longest encoding that is accepted.
    std::string enc16;
    for (int i = 0; i < 16; ++i) enc16 += "\\x81";
    // Without the header line the longest encoding decides: the two bytes of <U00E9> raise the 1
    // of <U0041> to 2. A given value stays even where it is larger than needed, so 4 over two-byte
    // characters remains 4.
    struct Case {
        std::string header, chars;
        int mb_cur_max;
    } cases[] = {
        {"", "<U0041> \\x41\n", 1},
        {"", "<U0041> \\x41\n<U00E9> \\xc3\\xa9\n", 2},
        {"", "<U0100> " + enc16 + "\n", 16},
        {"<mb_cur_max> 16\n", "<U0100> " + enc16 + "\n", 16},
        {"<mb_cur_max> 4\n", "<U00E9> \\xc3\\xa9\n", 4},
    };
    for (const auto& c : cases) {
        auto cm = read(c.header + "CHARMAP\n" + c.chars + "END CHARMAP\n", "m", false, true);
        EXPECT_EQ(cm->get_mb_cur_max(), c.mb_cur_max) << c.chars;
        EXPECT_EQ(err, "") << c.chars;
    }
}

TEST_F(CharmapTest, CharacterSectionFillsAllTables) {
    // The second line mixes decimal and octal bytes: \d226 is 0xE2, \d130 is 0x82 and \254 is
    // 0xAC, together the UTF-8 form of U+20AC. The comment, the blank line and the trailing 1 must
    // not disturb the entries around them.
    auto cm = read(with_portable("<code_set_name> UTF-8\n",
                                 "<U00E9> \\xc3\\xa9 # e acute\n\n<U20AC> \\d226\\d130\\254 1\n"));
    EXPECT_EQ(cm->get_n_cmap().at("<A>"), 0x41);
    EXPECT_EQ(cm->get_rn_cmap().at(0x7e), "<tilde>");
    // The tables between names and bytes take one-byte encodings only. A longer one is left out
    // entirely, and its first byte is not entered in its place.
    EXPECT_EQ(cm->get_n_cmap().count("<U20AC>"), 0u);
    EXPECT_EQ(cm->get_rn_cmap().count(0xc3), 0u);
    EXPECT_EQ(cm->get_mb_cmap().at("\xe2\x82\xac"), wchar_t(0x20AC));
    EXPECT_EQ(cm->get_rmb_cmap().at(0x20AC), "\xe2\x82\xac");
    EXPECT_EQ(cm->get_w_cmap().at("<U00E9>"), wchar_t(0xE9));
    EXPECT_EQ(cm->get_rw_cmap().at(0xE9), "<U00E9>");
    EXPECT_EQ(cm->get_ucs4_cmap().at("<U20AC>"), wchar_t(0x20AC));
    EXPECT_EQ(cm->get_rucs4_cmap().at(0x41), "<A>");
    // The portable characters and the two lines added above, in the order of the file.
    EXPECT_EQ(cm->get_symnames_list().size(), 103u + 2);
    EXPECT_EQ(cm->get_symnames_list().front(), "<NUL>");
    EXPECT_EQ(cm->get_symnames_list().back(), "<U20AC>");
}

TEST_F(CharmapTest, FirstDefinitionWins) {
    // <U00C0> and <U00C1> share an encoding; <U00C2> is defined twice.
    // Without a converter each value comes from the name.
    auto cm = read("CHARMAP\n<U0041> \\x41\n"
                   "<U00C0> \\xc0\n<U00C1> \\xc0\n<U00C2> \\xc2\n<U00C2> \\xc3\nEND CHARMAP\n");
    // Both names claim \xc0, and the line of <U00C0> comes first, so it decides each table whose
    // key is the encoding.
    EXPECT_EQ(cm->get_mb_cmap().at("\xc0"), wchar_t(0xC0));
    EXPECT_EQ(cm->get_rmb_cmap().at(0xC0), "\xc0");
    EXPECT_EQ(cm->get_rn_cmap().at(0xc0), "<U00C0>");
    // A name that loses the encoding is still a new key in the tables ordered by name, so <U00C1>
    // keeps the value from its own name.
    EXPECT_EQ(cm->get_w_cmap().at("<U00C1>"), wchar_t(0xC1));
    EXPECT_EQ(cm->get_ucs4_cmap().at("<U00C1>"), wchar_t(0xC1));
    // The way there and back is therefore not an identity: 0xC1 leads to \xc0, and \xc0 leads to
    // 0xC0.
    EXPECT_EQ(cm->get_rmb_cmap().count(0xC1), 1u);  // its own wide character
    // Each table judges the second line of <U00C2> by its own key. The name and the value 0xC2 are
    // taken, so they stay with \xc2, but the encoding \xc3 is new and gets the value 0xC2.
    EXPECT_EQ(cm->get_n_cmap().at("<U00C2>"), 0xc2);
    EXPECT_EQ(cm->get_mb_cmap().at("\xc3"), wchar_t(0xC2));
    EXPECT_EQ(cm->get_rmb_cmap().at(0xC2), "\xc2");
    std::vector<std::string> names(cm->get_symnames_list().begin(),
                                   cm->get_symnames_list().end());
    // The list of names, unlike the tables, keeps repeated definitions: the four lines after
    // <U0041> give four entries, with <U00C2> twice.
    std::vector<std::string> tail(names.end() - 4, names.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"<U00C0>", "<U00C1>", "<U00C2>", "<U00C2>"}));
}

TEST_F(CharmapTest, ForwardAndReverseTablesOnRequest) {
    const std::string text = "<code_set_name> UTF-8\nCHARMAP\n<A> \\x41\n<U00E9> \\xc3\\xa9\nEND CHARMAP\n";
    auto rev = read(text, "m", false, true);
    EXPECT_EQ(err, "");  // no portable-set check without forward tables
    // Without forward tables the ones looked up by name for a byte or a wide character stay empty;
    // the table by encoding and the reverse ones are filled.
    EXPECT_TRUE(rev->get_n_cmap().empty());
    EXPECT_TRUE(rev->get_w_cmap().empty());
    EXPECT_EQ(rev->get_rn_cmap().at(0x41), "<A>");
    EXPECT_EQ(rev->get_rw_cmap().at(0xE9), "<U00E9>");
    EXPECT_EQ(rev->get_mb_cmap().size(), 2u);
    // This read does run the portable check and prints warnings for what the short map lacks; they
    // are not compared.
    auto fwd = read(text, "m2", true, false);
    EXPECT_TRUE(fwd->get_rn_cmap().empty());
    EXPECT_TRUE(fwd->get_rw_cmap().empty());
    EXPECT_EQ(fwd->get_n_cmap().at("<A>"), 0x41);
    // The UCS-4 table depends on neither flag: it is full here without the reverse tables, and
    // CodeSetNameDefaultsToTheFileName reads it without the forward ones.
    EXPECT_EQ(fwd->get_ucs4_cmap().size(), 2u);
}

TEST_F(CharmapTest, Ranges) {
    // Three dots count in decimal and two in hexadecimal: <x9>...<x11> has three members, with
    // <x10> one digit longer than the first, and <U00F8>..<U00FF> has eight. In the two-dot range
    // the names after the first are written in upper case, so <abc01> is followed by <ABC02>. Only
    // the last byte of the encoding steps.
    auto cm = read(with_portable("<code_set_name> ISO-8859-1\n",
                                 "<j0101>...<j0104> \\d129\\d65\n"
                                 "<U00F8>..<U00FF> \\xf8 # eight\n"
                                 "<abc01>..<abc03> \\x80\n"
                                 "<x9>...<x11> \\x90\n"));
    std::vector<std::string> names(cm->get_symnames_list().begin(),
                                   cm->get_symnames_list().end());
    // Skips the portable characters, which with_portable() puts first.
    std::vector<std::string> tail(names.begin() + 103, names.end());
    EXPECT_EQ(tail, (std::vector<std::string>{
                        "<j0101>", "<j0102>", "<j0103>", "<j0104>", "<U00F8>", "<U00F9>",
                        "<U00FA>", "<U00FB>", "<U00FC>", "<U00FD>", "<U00FE>", "<U00FF>",
                        "<abc01>", "<ABC02>", "<ABC03>", "<x9>", "<x10>", "<x11>"}));
    // The start is \d129\d65, that is \x81\x41, and four members take the last byte to 0x44 while
    // the first stays.
    for (const char* enc : {"\x81\x41", "\x81\x42", "\x81\x43", "\x81\x44"})
        EXPECT_EQ(cm->get_mb_cmap().count(enc), 1u) << enc;
    // Seven steps from \xf8 reach 0xFF, the highest value the last byte can take.
    EXPECT_EQ(cm->get_n_cmap().at("<U00FF>"), 0xff);
    EXPECT_EQ(cm->get_ucs4_cmap().at("<U00FB>"), wchar_t(0xFB));
    EXPECT_EQ(cm->get_n_cmap().at("<ABC03>"), 0x82);
    EXPECT_EQ(cm->get_n_cmap().at("<x11>"), 0x92);
}

// In a UTF-8 map a range steps by code point, also where the next encoding
// changes in more than its last byte or grows longer; other maps keep the
// last-byte rule (above), and no range runs past U+10FFFF.
TEST_F(CharmapTest, Utf8RangesStepByCodePoint) {
    // The encodings after the first are not in the file and have to be worked out. After
    // \xf0\xab\xa0\xbf the last byte is used up, so the third one rises and the last restarts:
    // \xf0\xab\xa1\x80. After \x7f comes the two-byte \xc2\x80, and after \xdf\xbf the three-byte
    // \xe0\xa0\x80.
    struct Case {
        const char* line;
        std::vector<std::pair<const char*, std::string>> chars;  // name, encoding
    } cases[] = {
        {"<U0002B83E>..<U0002B841> \\xf0\\xab\\xa0\\xbe",
         {{"<U0002B83E>", "\xf0\xab\xa0\xbe"}, {"<U0002B83F>", "\xf0\xab\xa0\xbf"},
          {"<U0002B840>", "\xf0\xab\xa1\x80"}, {"<U0002B841>", "\xf0\xab\xa1\x81"}}},
        {"<U007E>..<U0081> \\x7e",
         {{"<U007E>", "\x7e"}, {"<U007F>", "\x7f"}, {"<U0080>", "\xc2\x80"},
          {"<U0081>", "\xc2\x81"}}},
        {"<U07FF>..<U0800> \\xdf\\xbf", {{"<U07FF>", "\xdf\xbf"}, {"<U0800>", "\xe0\xa0\x80"}}},
        {"<U0010FFFE>..<U0010FFFF> \\xf4\\x8f\\xbf\\xbe",
         {{"<U0010FFFE>", "\xf4\x8f\xbf\xbe"}, {"<U0010FFFF>", "\xf4\x8f\xbf\xbf"}}},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        auto cm = read("<code_set_name> UTF-8\nCHARMAP\n" + std::string(c.line) + "\nEND CHARMAP\n",
                       "u" + std::to_string(i++), false, true);
        for (const auto& [name, enc] : c.chars) {
            // Goes from the encoding to its value and from the value to the name, so a wrong step
            // in either the bytes or the code point shows up. The ASSERT keeps the end iterator
            // from being dereferenced.
            auto it = cm->get_mb_cmap().find(enc);
            ASSERT_NE(it, cm->get_mb_cmap().end()) << name;
            EXPECT_EQ(cm->get_rucs4_cmap().at(it->second), name);
        }
        // The size rules out further encodings beside the expected ones.
        EXPECT_EQ(cm->get_mb_cmap().size(), c.chars.size());
    }
    const std::string past = "<U0010FFFF>..<U00110000> \\xf4\\x8f\\xbf\\xbf";
    // The error points at the end of the range: <U0010FFFF> has 11 characters and the dots two,
    // hence column 13. The forward tables are on here, yet the error is the whole output, since
    // reading stops before the portable characters are checked.
    const std::string got = error_of("<code_set_name> UTF-8\nCHARMAP\n" + past + "\nEND CHARMAP\n");
    EXPECT_EQ(got, located(3, "Error 311", "invalid range found in character map file\n", past, 13, 11));
    // Stepping into the surrogates would write ill-formed UTF-8.
    for (const std::string into : {"<UD7FF>..<UD800> \\xed\\x9f\\xbf", "<UD7F0>..<UE00F> \\xed\\x9f\\xb0"}) {
        // The first range ends on a surrogate. The second starts and ends outside D800..DFFF but
        // would pass through it, so looking at the two ends alone is not enough.
        SCOPED_TRACE(into);
        const std::string e = error_of("<code_set_name> UTF-8\nCHARMAP\n" + into + "\nEND CHARMAP\n");
        EXPECT_EQ(e, located(3, "Error 311", "invalid range found in character map file\n", into, 9, 7));
    }

    // The file name alone makes a map UTF-8 too.
    path = dir.file("UTF-8");
    // The members are \xc2\xbe, \xc2\xbf and \xc3\x80. Stepping the last byte alone would end at
    // \xc2\xc0, so finding \xc3\x80 shows that code points were counted.
    vxtest::write_file(path, "CHARMAP\n<U00BE>..<U00C0> \\xc2\\xbe\nEND CHARMAP\n");
    Charmap by_name("", path.c_str(), true, false, true, true);
    EXPECT_EQ(by_name.get_mb_cmap().count("\xc3\x80"), 1u);
}

TEST_F(CharmapTest, SyntaxErrorsAreLocated) {
    const std::string cs = "<code_set_name> ISO-8859-1\n";
    // A missing byte value is reported at the symbolic name before it, not at the token found
    // instead. Four dots are no ellipsis, so `<A>....<B>` ends the same way. A range fails at its
    // end name if that has no number or is not above the start. <U00FE>..<U0101> from \xfe gives
    // \xfe, \xff and then a zero byte, which is refused at the first name. At the end of input no
    // token is left to mark, hence the width of 0.
    struct Case {
        std::string text;
        unsigned line, column;
        std::size_t width;
        std::string code, msg, src;
    } cases[] = {
        {"WIDTH_DEFAULT 1\n", 1, 0, 13, "Error 312",
         "unknown token WIDTH_DEFAULT in character map file\n", "WIDTH_DEFAULT 1"},
        {"<code_set_name> <x>\n", 1, 16, 3, "Error 312",
         "string expected following <code_set_name>\n", "<code_set_name> <x>"},
        {cs + "CHARMAP\n<A> \\x41\nfoo \\x42\nEND CHARMAP\n", 4, 0, 3, "Error 312",
         "symbolic name expected in character map file\n", "foo \\x42"},
        {cs + "CHARMAP\n  <A> <B>\nEND CHARMAP\n", 3, 2, 3, "Error 312",
         "byte value expected following symbolic name in character map file\n", "  <A> <B>"},
        {cs + "CHARMAP\n<A>....<B> \\x41\n", 3, 0, 3, "Error 312",
         "byte value expected following symbolic name in character map file\n",
         "<A>....<B> \\x41"},
        {cs + "CHARMAP\n<A>\n", 3, 0, 3, "Error 312",
         "byte value expected following symbolic name in character map file\n", "<A>"},
        {cs + "CHARMAP\n<a>...<b> \\x41\n", 3, 6, 3, "Error 311",
         "invalid range found in character map file\n", "<a>...<b> \\x41"},
        {cs + "CHARMAP\n<U0005>..<U0005> \\x05\n", 3, 9, 7, "Error 311",
         "invalid range found in character map file\n", "<U0005>..<U0005> \\x05"},
        {cs + "CHARMAP\n<U00FE>..<U0101> \\xfe\n", 3, 0, 7, "Error 311",
         "encoding of an element in range contains NUL\n", "<U00FE>..<U0101> \\xfe"},
        // End of input inside the section: located at its last line.
        {cs + "CHARMAP\n<A> \\x41\n", 3, 0, 0, "Error 312",
         "symbolic name expected in character map file\n", "<A> \\x41"},
    };
    for (const auto& c : cases) {
        // The forward tables are on, but none of these maps gets as far as the portable check, so
        // no warning comes before the error.
        std::string got = error_of(c.text);
        EXPECT_EQ(got, located(c.line, c.code, c.msg, c.src, c.column, c.width)) << c.text;
    }
}

TEST_F(CharmapTest, UnreadableFile) {
    CaptureStderr();
    // The file is never created, so opening it fails.
    std::string missing = dir.file("none");
    EXPECT_THROW(Charmap("", missing.c_str(), false, true, true, false), loc_exception);
    // There is no line to point at yet, so the message has neither a location nor an echo.
    EXPECT_EQ(GetCapturedStderr(), "Error 500: character map " + missing +
                                     " could not be opened for reading: No such file or directory\n");
}

TEST_F(CharmapTest, SectionNoteCounts) {
    issue_diag(800, false, nullptr, nullptr);
    read("CHARMAP\n<U0041> \\x41\n\n<U0001>..<U0003> \\x01\nEND CHARMAP\n", "m", false, true);
    // Searched for, not compared whole, so other output may stand around it; the two notes
    // themselves must follow each other directly.
    EXPECT_NE(err.find("Note 801: processing CHARMAP section\n"
                       "Note 801: done processing CHARMAP section (10 tokens, 1 ellipses, "
                       "3 characters)\n"),
              std::string::npos)
        << err;
}

TEST_F(CharmapTest, PortableCharsetCheck) {
    std::string all = portable_lines();
    std::string no_tilde = all;
    // Removes one whole line. Its length comes from the same text that portable_lines() writes,
    // newline included.
    no_tilde.erase(no_tilde.find("<tilde>"), std::string("<tilde> \\x7e\n").size());
    // The warning concerns the map as a whole and therefore carries no line number or echo.
    const std::string warn =
        "Warning 702: member of portable character set <tilde> not found in the character map\n";

    const std::string cs = "<code_set_name> ISO-8859-1\n";
    auto cm = read(cs + "CHARMAP\n" + no_tilde + "END CHARMAP\n");
    EXPECT_EQ(err, warn);
    // The warning does not stop the read: the other 102 characters are in the table.
    EXPECT_EQ(cm->get_n_cmap().size(), 102u);

    // Present only with a two-byte encoding still counts as missing.
    read(cs + "CHARMAP\n" + no_tilde + "<tilde> \\x7e\\x7e\nEND CHARMAP\n", "m2");
    EXPECT_EQ(err, warn);

    // The complete set is read as well, to show that the warning depends on the missing line
    // alone.
    read(cs + "CHARMAP\n" + all + "END CHARMAP\n", "m3");
    EXPECT_EQ(err, "");
}

// A portable character named by its code point counts when that name is a
// single byte whose character has that code point.
TEST_F(CharmapTest, PortableCharacterByItsUcsName) {
    std::string all = portable_lines();
    std::string no_a = all;
    // Without <A>, only the line that a case adds can stand in for it.
    no_a.erase(no_a.find("<A>"), std::string("<A> \\x41\n").size());
    const std::string warn =
        "Warning 702: member of portable character set <A> not found in the character map\n";
    // Name, length and byte must all fit. In u3 the name says 0x41 but \x42 is another character
    // in ISO-8859-1; in u4 there are two bytes; in u5 the byte is right but the name says 0x61.
    // Four and eight digits are both accepted.
    struct Case {
        const char* name;
        const char* header;
        const char* line;
        bool warns;
    } cases[] = {
        {"u1", "<code_set_name> ISO-8859-1\n", "<U0041> \\x41\n", false},
        {"u2", "<code_set_name> ISO-8859-1\n", "<U00000041> \\x41\n", false},
        {"u3", "<code_set_name> ISO-8859-1\n", "<U0041> \\x42\n", true},     // another character
        {"u4", "<code_set_name> ISO-8859-1\n", "<U0041> \\x41\\x41\n", true},  // not one byte
        {"u5", "<code_set_name> ISO-8859-1\n", "<U0061> \\x41\n", true},     // another code
        {"u6", "<code_set_name> UTF-8\n", "<U0041> \\x41\n", false},
    };
    for (const Case& c : cases) {
        read(std::string(c.header) + "CHARMAP\n" + no_a + c.line + "END CHARMAP\n", c.name);
        EXPECT_EQ(err, c.warns ? warn : "") << c.line;
    }
}

TEST_F(CharmapTest, EncodingTextAndEscapeCharacter) {
    auto cm = read(with_portable("", ""));
    // The same two bytes in three notations: 0xC3 is 195 and octal 303, 0xA9 is 169 and octal 251.
    EXPECT_EQ(cm->encoding_to_mbchar("\\xc3\\xa9"), "\xc3\xa9");
    EXPECT_EQ(cm->encoding_to_mbchar("\\d195\\d169"), "\xc3\xa9");
    EXPECT_EQ(cm->encoding_to_mbchar("\\303\\251"), "\xc3\xa9");
    EXPECT_EQ(cm->encoding_to_mbchar("\\xe2\\d130\\254"), "\xe2\x82\xac");
    // Built with a count because a string made from a literal would end at the zero byte and be
    // empty.
    EXPECT_EQ(cm->encoding_to_mbchar("\\x00"), std::string(1, '\0'));
    // The result is one more than the number of escaped bytes: 2 for one, 3 for two, and 1 for
    // text that has no escape.
    EXPECT_EQ(cm->mbcharlen("\\x41"), 2u);
    EXPECT_EQ(cm->mbcharlen("A"), 1u);
    EXPECT_EQ(cm->mbcharlen("\\xc3\\xa9"), 3u);
    CaptureStderr();
    // After an escaped byte, a character without the escape is an error. The output is captured
    // only to keep it out of the test log.
    EXPECT_THROW(cm->encoding_to_mbchar("\\x41B"), loc_exception);
    GetCapturedStderr();

    // A map that sets its own escape and comment characters keeps them.
    std::string text =
        "<escape_char> /\n<comment_char> %\n% a comment\n<code_set_name> ISO-8859-1\nCHARMAP\n";
    for (int c = 0; c < 128; ++c) {
        if (!Charmap::portable_charset[c]) continue;
        char buf[64];
        // Each line ends in a comment that starts with the map's own character, so the empty
        // output below also shows that these comments are skipped.
        std::snprintf(buf, sizeof buf, "%s /x%02x %% note\n", Charmap::portable_charset[c], c);
        text += buf;
    }
    text += "<U00E9> /d233\nEND CHARMAP\n";
    auto slash = read(text, "slash");
    EXPECT_EQ(err, "");
    EXPECT_EQ(slash->get_n_cmap().at("<backslash>"), 0x5c);
    EXPECT_EQ(slash->get_ucs4_cmap().at("<U00E9>"), wchar_t(0xE9));
    // The escape character belongs to the map that set it: here the slash introduces a byte and
    // the backslash is ordinary text, which gives 1.
    EXPECT_EQ(slash->mbcharlen("/x41/x42"), 3u);
    EXPECT_EQ(slash->mbcharlen("\\x41"), 1u);
}

TEST_F(CharmapTest, IncrementWchar) {
    // The successor is the character with the next higher encoding of the same length. In order,
    // the two-byte ones are \x81\x40, \x81\xff and \x83\x00.
    auto cm = read("CHARMAP\n<U0041> \\x41\n<U0043> \\x43\n<U00FF> \\xff\n"
                   "<U0100> \\x81\\x40\n<U0101> \\x81\\xff\n<U0102> \\x83\\x00\n"
                   "<U0103> \\x81\\x40\\x01\nEND CHARMAP\n",
                   "m", false, true);
    EXPECT_EQ(cm->increment_wchar(0x41), wchar_t(0x43));
    EXPECT_EQ(cm->increment_wchar(0x43), wchar_t(0xFF));
    // \xff is the highest single byte, and the search does not go on to the two-byte encodings.
    EXPECT_EQ(cm->increment_wchar(0xFF), wchar_t(-1));
    EXPECT_EQ(cm->increment_wchar(0x100), wchar_t(0x101));  // past the 3-byte key
    EXPECT_EQ(cm->increment_wchar(0x101), wchar_t(0x102));  // carry into the first byte
    EXPECT_EQ(cm->increment_wchar(0x102), wchar_t(-1));
    // The only three-byte encoding in the map has no successor.
    EXPECT_EQ(cm->increment_wchar(0x103), wchar_t(-1));
    EXPECT_EQ(cm->increment_wchar(0x42), wchar_t(-1));      // not in the map
}

// The skipping search finds what probing every sequence in turn finds.
TEST_F(CharmapTest, IncrementWcharMatchesExhaustiveProbing) {
    // A fixed seed, for which the standard prescribes the sequence of mt19937, so each run builds
    // the same maps and a failing round can be repeated.
    std::mt19937 rng(7);
    for (int round = 0; round < 20; ++round) {
        std::map<std::string, int> keys;
        std::string text = "CHARMAP\n";
        int id = 0x100;
        // Six byte values in lengths of one to three give 6 + 36 + 216 = 258 possible encodings,
        // so 40 different ones can be found.
        while (keys.size() < 40) {
            std::string enc;
            int len = 1 + int(rng() % 3);
            for (int i = 0; i < len; ++i) {
                // Few distinct bytes, including the carry cases 0x00 and 0xFF.
                static const unsigned char pick[] = {0x00, 0x01, 0x7f, 0x80, 0xfe, 0xff};
                enc += char(pick[rng() % 6]);
            }
            // A repeated encoding is dropped before it reaches the file and uses up no number.
            // Each value then has one encoding and each encoding one value, and no
            // first-definition rule can blur the comparison.
            if (!keys.emplace(enc, id).second) continue;
            char name[16];
            // The number stored in `keys` is the one in the name, and without a converter the name
            // supplies the value.
            std::snprintf(name, sizeof name, "<U%04X>", id++);
            text += name;
            text += ' ';
            // Read as unsigned char: a negative char would be widened and printed with more than
            // two hex digits.
            for (unsigned char b : enc) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02x", b);
                text += hex;
            }
            text += '\n';
        }
        text += "END CHARMAP\n";
        auto cm = read(text, "r" + std::to_string(round), false, true);
        for (const auto& [enc, wc] : keys) {
            // Probing every following sequence ends at the least key of the
            // same length above this one (bytes compare unsigned).
            wchar_t expect = -1;
            // std::map goes through the keys in ascending order, so the first one of equal length
            // above `enc` is the least, and the loop may stop there.
            for (const auto& [other, owc] : keys) {
                if (other.size() == enc.size() && other > enc) {
                    expect = owc;
                    break;
                }
            }
            EXPECT_EQ(cm->increment_wchar(wc), expect) << "round " << round;
        }
    }
}

}  // namespace
