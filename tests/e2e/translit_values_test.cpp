// A Latin-1 locale whose values name characters the map lacks, written the
// way the standard sources are (UTF-8 text, LC_CTYPE last, copied
// transliteration with includes): compiled without -c, queried, and its
// codeset database used by vxconv -x.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

using vxtest::RunOptions;
using vxtest::RunResult;
using vxtest::TempDir;
using vxtest::write_file;

RunOptions root(const std::string& dir, const std::string& input = "") {
    RunOptions o;
    o.set_env = {"VXSTD_LOCALE_ROOT=" + dir, "LC_ALL=xx_XX"};
    o.input = input;
    return o;
}

// ISO-8859-1 with every character named by its code point, as the
// standard maps name them.
std::string latin1_map() {
    std::string m = "<code_set_name> ISO-8859-1\nCHARMAP\n";
    char line[32];
    for (unsigned b = 0; b < 256; ++b) {
        std::snprintf(line, sizeof line, "<U%04X> /x%02x\n", b, b);
        m += line;
    }
    return m + "END CHARMAP\n";
}

TEST(TranslitValues, TheLocalesOwnTransliterationFillsItsValues) {
    TempDir dir;
    write_file(dir.file("ISO-8859-1"), "<escape_char> /\n" + latin1_map());
    // The source's own rules (as UTF-8 text) win over the copied ones,
    // and the copied file's own over what it includes.
    write_file(dir.file("xx_XX"),
               "comment_char %\nescape_char /\n"
               "LC_MONETARY\ncurrency_symbol \"<U20AC>\"\nmon_thousands_sep \"<U202F>\"\n"
               "END LC_MONETARY\n"
               "LC_TIME\nd_fmt \"M\xc3\xa4r d<U2019>%d\"\nt_fmt \"%H<U2236>%M\"\nEND LC_TIME\n"
               "LC_CTYPE\ncopy \"base\"\ntranslit_start\n"
               "\xe2\x80\x9e \xc2\xbb;\",,\"\n"
               "translit_end\nEND LC_CTYPE\n");
    write_file(dir.file("base"),
               "LC_CTYPE\ntranslit_start\ninclude \"compat\";\"\"\n"
               "<U2122> \"<U0028><U0054><U004D><U0029>\"\n"
               "<U202F> <U00A0>\n<U2019> <U0027>\n"
               "translit_end\nEND LC_CTYPE\n");
    write_file(dir.file("compat"),
               "LC_CTYPE\ntranslit_start\n"
               "<U2122> \"<U0054><U004D>\"\n<U201E> \"<U002C><U002C>\"\n"
               "<U20AC> \"<U0045><U0055><U0052>\"\n<U0301> \"\"\n"
               "translit_end\nEND LC_CTYPE\n");
    const std::string out = dir.file("out");
    ASSERT_EQ(vxtest::run({"mkdir", out}).status, 0);
    RunResult r = vxtest::compile_locale({"-w701"}, dir.file("ISO-8859-1"), dir.file("xx_XX"),
                                         out + "/xx_XX");
    EXPECT_EQ(r.status, 0) << r.err;
    // U+2236 has no rule and there is no default_missing: only it is left out.
    EXPECT_EQ(r.err, dir.file("xx_XX") +
                         ":9: Warning 715: character <U2236> is not in the character map and has "
                         "no transliteration: left out of the value of t_fmt\n"
                         "\t\tt_fmt \"%H<U2236>%M\"\n\t\t      ^^^^^^^^^^^^^\n");

    r = vxtest::run({VX_LOCALE, "-k", "currency_symbol", "mon_thousands_sep", "d_fmt", "t_fmt"},
                    root(out));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "currency_symbol=\"EUR\"\nmon_thousands_sep=\"\\xa0\"\nd_fmt=\"M\\xe4r d'%d\"\n"
              "t_fmt=\"%H%M\"\n");

    // The codeset database: the same rules, and "" deletes.
    r = vxtest::run({VX_VXCONV, "-x", "-f", "UTF-8", "-t", out + "/xx_XX"},
                    root(out, "\xe2\x80\x9eq \xe2\x84\xa2 a\xcc\x81 \xe2\x82\xac\n"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "\xbbq (TM) a EUR\n");
}

}  // namespace
