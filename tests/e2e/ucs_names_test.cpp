// A source may write <Uxxxx> names with lower-case hex digits: they name the
// map's characters whose names have the digits in upper case.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using vxtest::read_file;
using vxtest::run;
using vxtest::TempDir;
using vxtest::write_file;

// Names of every category's value forms: class lists, a range, a pair, a
// collating element's string, order lines and weights, text values.
const char* const source =
    "LC_CTYPE\n"
    "upper <U00DE>;<U00C0>..<U00CA>\n"
    "lower <U00FE>;<U00E0>..<U00EA>\n"
    "toupper (<U00FE>,<U00DE>)\n"
    "END LC_CTYPE\n"
    "LC_COLLATE\n"
    "collating-element <e-acute> from \"<U00EB><U030A>\"\n"
    "order_start forward;forward\n"
    "<U00E0>\n"
    "<U00EB>\n"
    "<U00E9> <U00EB>;<U00E9>\n"
    "<e-acute> <U00EB>;<e-acute>\n"
    "<U03C0>\n"
    "UNDEFINED\n"
    "order_end\n"
    "END LC_COLLATE\n"
    "LC_MONETARY\n"
    "currency_symbol \"<U03C0><U00E9>\"\n"
    "END LC_MONETARY\n"
    "LC_TIME\n"
    "d_fmt \"%d<U00E9>%m\"\n"
    "abday \"<U03C0>\";\"b\";\"c\";\"d\";\"e\";\"f\";\"g\"\n"
    "END LC_TIME\n";

// The hex letters of every <U...> name in lower case.
std::string lower_ucs_names(std::string text) {
    for (std::size_t i = 0; (i = text.find("<U", i)) != std::string::npos; i += 2)
        for (std::size_t j = i + 2; j < text.size() && text[j] != '>'; ++j)
            if (text[j] >= 'A' && text[j] <= 'F') text[j] = char(text[j] - 'A' + 'a');
    return text;
}

TEST(UcsNames, AnyCaseOfTheHexDigitsGivesTheSameDatabases) {
    TempDir dir;
    vxtest::make_charmap("UTF-8", dir.file("UTF-8"), {"--range", "0-3FF"});
    write_file(dir.file("upper"), source);
    const std::string lower = lower_ucs_names(source);
    ASSERT_NE(lower.find("<U00e9>"), std::string::npos);
    write_file(dir.file("lower"), lower);
    ASSERT_TRUE(fs::create_directory(dir.file("out")));
    for (const char* name : {"upper", "lower"}) {
        auto r = run({vxtest::localedef_path(), "--ucs", "-w701", "-f", dir.file("UTF-8"), "-i",
                      dir.file(name), dir.file(std::string("out/") + name)});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "") << name;
    }
    for (const char* db : {"LC_CTYPE", "LC_COLLATE", "LC_MONETARY", "LC_TIME"}) {
        const std::string want = read_file(dir.file(std::string("out/upper/") + db));
        EXPECT_FALSE(want.empty()) << db;
        EXPECT_EQ(read_file(dir.file(std::string("out/lower/") + db)), want) << db;
    }
}

}  // namespace
