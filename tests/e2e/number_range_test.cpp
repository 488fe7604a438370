// A number too large for the field that stores it is error 399 at its
// token, never stored wrapped or cut; the values that fit are stored as
// given (-1 of a grouping as 0xFF, that is "no further grouping").
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

using vxtest::RunResult;

// Runs localedef on one-keyword locale sources and checks whether each number is accepted or
// rejected with error 399. The fixture gives each test a fresh temporary directory holding a
// character map; compile() writes the source there and builds a locale under out/, and query()
// reads one back through the same tree. The tests walk tables of cases, each compiled under its
// own name. SetUp() does not create out/, so a test has to make it before its first compile().
class NumberRange : public ::testing::Test {
protected:
    void SetUp() override { vxtest::make_charmap("ISO-8859-1", dir.file("cm")); }

    // Each call overwrites the same src file, so diagnostics carry the same path in every case;
    // only `name` separates the results.
    RunResult compile(const std::string& source, const std::string& name) {
        vxtest::write_file(dir.file("src"), source);
        return vxtest::compile_locale({"-w701"}, dir.file("cm"), dir.file("src"),
                                      dir.file("out/" + name));
    }
    // What the query mode prints for `keyword` of the compiled locale.
    std::string query(const std::string& name, const std::string& keyword) {
        vxtest::RunOptions o;
        // The root and LC_ALL together select out/<name>. Only standard output is returned, so a
        // failed query shows up as a text mismatch in the caller.
        o.set_env = {"VXSTD_LOCALE_ROOT=" + dir.file("out"), "LC_ALL=" + name};
        return vxtest::localedef({"--locale-mode", "-k", keyword}, o).out;
    }

    vxtest::TempDir dir;
};

TEST_F(NumberRange, GroupingSizesMustFitTheirByte) {
    // localedef does not create the parent of the locale directory; without out/ even the values
    // that fit would end with status 4.
    ASSERT_EQ(vxtest::run({"mkdir", "-p", dir.file("out")}).status, 0);
    // Several rejected values would look valid if cut: 300 becomes 44 and 256 becomes 0 in eight
    // bits, and 4294967299 becomes 3 in 32 bits. 127 and 128 sit on either side of the upper
    // limit.
    struct {
        const char* section;
        const char* keyword;
        const char* value;
        const char* stored;  // null: error 399 at the token named
        // Must be spelled as in `value`, because the caret position is found by searching for it.
        const char* bad;
    } cases[] = {
        {"LC_NUMERIC", "grouping", "3;3", "grouping=3;3\n", nullptr},
        {"LC_NUMERIC", "grouping", "3;-1", "grouping=3;-1\n", nullptr},
        {"LC_NUMERIC", "grouping", "127;4", "grouping=127;4\n", nullptr},
        {"LC_NUMERIC", "grouping", "300;4", nullptr, "300"},
        {"LC_NUMERIC", "grouping", "256;4", nullptr, "256"},
        {"LC_NUMERIC", "grouping", "4294967299", nullptr, "4294967299"},
        {"LC_NUMERIC", "grouping", "3;128", nullptr, "128"},
        {"LC_NUMERIC", "grouping", "-2", nullptr, "-2"},
        {"LC_MONETARY", "mon_grouping", "3;300", nullptr, "300"},
        {"LC_MONETARY", "mon_grouping", "3;2", "mon_grouping=3;2\n", nullptr},
    };
    int n = 0;
    for (const auto& c : cases) {
        // A fresh name per case keeps the file check below from seeing the output of an earlier
        // case.
        const std::string name = "g" + std::to_string(n++);
        SCOPED_TRACE(std::string(c.keyword) + " " + c.value);
        // The keyword stands on the second line of the source, hence the ":2:" in the expected
        // messages.
        const std::string src = std::string(c.section) + "\n" + c.keyword + " " + c.value +
                                "\nEND " + c.section + "\n";
        RunResult r = compile(src, name);
        if (c.stored) {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(query(name, c.keyword), c.stored);
            continue;
        }
        EXPECT_EQ(r.status, 4);
        const std::string line = std::string(c.keyword) + " " + c.value;
        // The search starts after the keyword. For "grouping 3;128" it gives column 11, so the
        // caret line has 11 spaces and three carets.
        const std::size_t column = line.find(c.bad, std::string(c.keyword).size());
        // The whole of standard error is compared, so a second diagnostic would fail the case as
        // well.
        EXPECT_EQ(r.err, dir.file("src") + ":2: Error 399: " + c.keyword +
                             " value must be in the range [-1, 127]: " + c.bad + "\n\t\t" + line +
                             "\n\t\t" + std::string(column, ' ') +
                             std::string(std::string(c.bad).size(), '^') + "\n");
        EXPECT_FALSE(vxtest::file_exists(dir.file("out/" + name + "/" + c.section)));
    }
}

// The one-byte numbers of LC_MONETARY have their own ranges.
TEST_F(NumberRange, MonetaryNumbersMustFitTheirRanges) {
    ASSERT_EQ(vxtest::run({"mkdir", "-p", dir.file("out")}).status, 0);
    // 4294967298 would become an acceptable 2 if cut to 32 bits. -1 is accepted for n_sign_posn
    // although the range in the message starts at 0.
    struct {
        const char* line;
        const char* error;  // null: stored
    } cases[] = {
        {"frac_digits 127", nullptr},
        {"frac_digits 128", "expected integer in [0, 127], got: 128"},
        {"int_frac_digits 4294967298", "expected integer in [0, 127], got: 4294967298"},
        {"p_cs_precedes 2", "expected integer in [0, 1], got: 2"},
        {"n_sign_posn 5", "expected integer in [0, 4], got: 5"},
        {"n_sign_posn -1", nullptr},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string name = "m" + std::to_string(n++);
        SCOPED_TRACE(c.line);
        RunResult r = compile(std::string("LC_MONETARY\n") + c.line + "\nEND LC_MONETARY\n", name);
        EXPECT_EQ(r.status, c.error ? 4 : 0) << r.err;
        if (c.error) {
            // Only the start is compared; the echoed source line that follows is not checked here.
            EXPECT_EQ(r.err.rfind(dir.file("src") + ":2: Error 399: " + c.error + "\n", 0), 0u)
                << r.err;
        }
        EXPECT_EQ(vxtest::file_exists(dir.file("out/" + name + "/LC_MONETARY")), !c.error);
    }
}

TEST_F(NumberRange, EraNumbersMustFitTheirFields) {
    ASSERT_EQ(vxtest::run({"mkdir", "-p", dir.file("out")}).status, 0);
    // The years are the lowest 32-bit value and one past the highest. Cut to a signed byte, month
    // 300 would turn into 44, day 200 into -56 and day -129 into 127.
    struct {
        const char* era;
        bool fits;
    } cases[] = {
        {"+:2:2019/05/01:+*:<R>:<percent><E><C>", true},
        {"-:1:-2147483648/01/01:-*:<B>:", true},
        {"+:4294967298:2019/05/01:+*:<R>:", false},  // offset past 32 bits
        {"+:1:2147483648/05/01:+*:<R>:", false},     // year
        {"+:1:2019/300/01:+*:<R>:", false},          // month: one signed byte
        {"+:1:2019/05/200:+*:<R>:", false},          // day
        {"+:1:2019/05/01:2020/05/-129:<R>:", false},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string name = "e" + std::to_string(n++);
        SCOPED_TRACE(c.era);
        RunResult r =
            compile(std::string("LC_TIME\nera \"") + c.era + "\"\nEND LC_TIME\n", name);
        if (c.fits) {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_TRUE(vxtest::file_exists(dir.file("out/" + name + "/LC_TIME")));
            continue;
        }
        EXPECT_EQ(r.status, 4);
        // For an era the message quotes the whole definition, not the single number that is out of
        // range.
        EXPECT_EQ(r.err.rfind(dir.file("src") + ":2: Error 399: number out of range in era "
                                                "definition: \"" + c.era + "\"\n",
                              0),
                  0u)
            << r.err;
        EXPECT_FALSE(vxtest::file_exists(dir.file("out/" + name + "/LC_TIME")));
    }
}

}  // namespace
