// The query mode in process: loading, value notation, keyword printers and
// the command line, on database images built from the shared records.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "localedef/charmap/aliases.h"
#include "localedef/base/input_lookup.h"
#include "localedef/base/installed.h"
#include "localedef/query/locale_main.h"
#include "localedef/query/query.h"
#include "localedef/scanner/diag.h"
#include "tests/support/test_support.h"
#include "tests/support/db_images.h"

namespace {

// Cleared before and after each test, so neither the environment of the machine nor an earlier
// test decides which locale is read.
const char* const locale_vars[] = {"LANG",       "LC_ALL",      "LC_CTYPE", "LC_COLLATE",
                                   "LC_TIME",    "LC_MONETARY", "LC_NUMERIC", "LC_MESSAGES",
                                   "VXSTD_LOCALE_ROOT", "VXSTD_SRC_ROOT"};

// What one command line left behind. Both streams are filled in even when the run failed, so a
// test can check that nothing was printed before the error.
struct Result {
    bool failed = false;  // ended by an error
    std::string out, err;
};

class Query : public ::testing::Test {
protected:
    // Makes the temporary directory the locale root, with an empty xx_XX in it. Until a test
    // selects a locale, the C values apply.
    void SetUp() override {
        for (const char* v : locale_vars) unsetenv(v);
        setenv("VXSTD_LOCALE_ROOT", root.path().c_str(), 1);
        mkdir(root.file("xx_XX").c_str(), 0777);
    }
    void TearDown() override {
        for (const char* v : locale_vars) unsetenv(v);
        context.reset();
    }

    // name is relative to the locale root, and its directory must exist already. Writing the same
    // name again replaces the file for the next run.
    void put(const std::string& name, const std::string& bytes) {
        vxtest::write_file(root.file(name), bytes);
    }

    // Runs the command line on a new context, kept in `context` until the next run.
    Result run(std::vector<std::string> args) {
        // Replacing the context drops the one of the previous run, so pointers taken from it end
        // here. Options and loaded databases don't carry over from run to run.
        context = std::make_unique<QueryContext>();
        if (!listing_program.empty()) context->installed.set_program(listing_program);
        args.insert(args.begin(), "locale");
        std::vector<char*> argv;
        // argv points into the strings of args, so args must not change after this loop. The null
        // at the end matches what main receives.
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        Result r;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        // The exception has to be caught here, because the two captures started above are ended
        // below. Left running, they would swallow the output of later tests.
        try {
            locale_main(*context, static_cast<int>(args.size()), argv.data());
        } catch (const loc_exception&) {
            r.failed = true;
        }
        r.out = testing::internal::GetCapturedStdout();
        r.err = testing::internal::GetCapturedStderr();
        return r;
    }

    // For runs that must succeed. It hands back stdout and shows stderr only on a failure, so a
    // test that cares about warnings calls run() instead.
    std::string out(std::vector<std::string> args) {
        Result r = run(std::move(args));
        EXPECT_FALSE(r.failed) << r.err;
        return r.out;
    }

    vxtest::TempDir root;
    std::string listing_program;  // in place of /usr/bin/locale, when set
    std::unique_ptr<QueryContext> context;  // of the last run
};

// ---- value notation ----

TEST_F(Query, CharacterNotation) {
    // Up to 0xff a value prints as itself, as a backslash escape for the semicolon, quote and
    // backslash, or as \x with two digits. Larger values become a quoted string of bytes, highest
    // first and without leading zero bytes: 0x10000 gives 01 00 00. The portable form uses names
    // where there is one; 1 and 0x7f have none and stay the same.
    struct Case {
        unsigned value;
        const char* plain;
        const char* portable;
    } cases[] = {
        {';', "\\;", "\\;"},
        {'"', "\\\"", "\\\""},
        {'\\', "\\\\", "\\\\"},
        {'A', "A", "<A>"},
        {' ', " ", "<space>"},
        {'~', "~", "<tilde>"},
        {0, "\\x00", "<NUL>"},
        {7, "\\x07", "<alert>"},
        {1, "\\x01", "\\x01"},
        {0x7f, "\\x7f", "\\x7f"},
        {0xe4, "\\xe4", "\\xe4"},
        {0x80, "\\x80", "\\x80"},
        {0xff, "\\xff", "\\xff"},
        {'!', "!", "<exclamation-mark>"},
        {0x100, "\"\\x01\\x00\"", "\"\\x01\\x00\""},
        {0x1000000, "\"\\x01\\x00\\x00\\x00\"", "\"\\x01\\x00\\x00\\x00\""},
        {0x20ac, "\"\\x20\\xac\"", "\"\\x20\\xac\""},
        {0x10000, "\"\\x01\\x00\\x00\"", "\"\\x01\\x00\\x00\""},
        {0xffffffff, "\"\\xff\\xff\\xff\\xff\"", "\"\\xff\\xff\\xff\\xff\""},
    };
    QueryContext q;
    for (const Case& c : cases) {
        // The option is read at the time of the call, so one context serves both notations.
        q.opt_portable = false;
        EXPECT_EQ(format_char(q, c.value), c.plain) << c.value;
        q.opt_portable = true;
        EXPECT_EQ(format_char(q, c.value), c.portable) << c.value;
    }
    q.opt_portable = false;
    // The printers append many characters to one buffer.
    std::string out = "x";
    // The "x" already in the buffer must stay in front. 0x10ffff takes three bytes, so nothing is
    // cut to 16 bits.
    for (unsigned v : {0x41u, 0x3bu, 0x9u, 0x20acu, 0x10ffffu}) append_char(q, out, v);
    EXPECT_EQ(out, "xA\\;\\x09\"\\x20\\xac\"\"\\x10\\xff\\xff\"");
    // The byte A0 is negative where char is signed. It must still print as two digits and not as a
    // sign-extended value.
    EXPECT_EQ(format_value(q, "a;\xa0", nullptr, nullptr), "a\\;\\xa0");
    // A null text is accepted and prints like an empty one.
    EXPECT_EQ(format_value(q, nullptr, nullptr, nullptr), "");
}

// ---- C locale defaults and the option forms ----

TEST_F(Query, CLocaleDefaults) {
    // Strings print in quotes and lists are joined with semicolons, while a number or grouping
    // that is not set prints a bare -1. A name that nobody knows prints nothing and does not end
    // the run with an error.
    struct Case {
        const char* operand;
        const char* expected;
    } cases[] = {
        {"decimal_point", "\".\"\n"},
        {"thousands_sep", "\"\"\n"},
        {"grouping", "-1\n"},
        {"mon_grouping", "-1\n"},
        {"int_curr_symbol", "\"\"\n"},
        {"mon_decimal_point", "\"\"\n"},
        {"int_frac_digits", "-1\n"},
        {"n_sign_posn", "-1\n"},
        {"int_n_sign_posn", "-1\n"},
        {"abday", "\"Sun\";\"Mon\";\"Tue\";\"Wed\";\"Thu\";\"Fri\";\"Sat\"\n"},
        {"day", "\"Sunday\";\"Monday\";\"Tuesday\";\"Wednesday\";\"Thursday\";\"Friday\";"
                "\"Saturday\"\n"},
        {"abmon", "\"Jan\";\"Feb\";\"Mar\";\"Apr\";\"May\";\"Jun\";\"Jul\";\"Aug\";\"Sep\";"
                  "\"Oct\";\"Nov\";\"Dec\"\n"},
        {"mon", "\"January\";\"February\";\"March\";\"April\";\"May\";\"June\";\"July\";"
                "\"August\";\"September\";\"October\";\"November\";\"December\"\n"},
        {"am_pm", "\"AM\";\"PM\"\n"},
        {"d_t_fmt", "\"%a %b %e %H:%M:%S %Y\"\n"},
        {"d_fmt", "\"%m/%d/%y\"\n"},
        {"t_fmt", "\"%H:%M:%S\"\n"},
        {"t_fmt_ampm", "\"%I:%M:%S %p\"\n"},
        {"era", "\"\"\n"},
        {"era_d_fmt", "\"\"\n"},
        {"alt_digits", "\"\"\n"},
        {"yesexpr", "\"^[yY]\"\n"},
        {"noexpr", "\"^[nN]\"\n"},
        {"charmap", "\"ANSI_X3.4-1968\"\n"},
        {"nosuchkeyword", ""},
    };
    // Databases exist, but C and POSIX never look at them.
    put("xx_XX/LC_NUMERIC", vximg::numeric(",", ".", "\3"));
    // LANG names a locale whose decimal point is a comma. Seeing "." therefore proves that LC_ALL
    // outranks LANG and that the database was left alone.
    for (const char* c_name : {"C", "POSIX"}) {
        setenv("LC_ALL", c_name, 1);
        setenv("LANG", "xx_XX", 1);
        for (const Case& c : cases) EXPECT_EQ(out({c.operand}), c.expected) << c.operand;
    }
    unsetenv("LC_ALL");
    unsetenv("LANG");
    EXPECT_EQ(out({"decimal_point"}), "\".\"\n");  // nothing set: C
}

TEST_F(Query, OptionForms) {
    setenv("LC_ALL", "C", 1);
    // -k puts the keyword and "=" before the value. With -l or -p a blank replaces the "=", and -p
    // also writes symbolic names. -c adds the category's name, and an END line when the operand is
    // a whole category.
    struct Case {
        std::vector<std::string> args;
        const char* expected;
    } cases[] = {
        {{"-k", "decimal_point"}, "decimal_point=\".\"\n"},
        {{"-l", "-k", "decimal_point"}, "decimal_point \".\"\n"},
        {{"-p", "-k", "decimal_point"}, "decimal_point \"<period>\"\n"},
        {{"-c", "decimal_point"}, "LC_NUMERIC\n\".\"\n"},
        {{"-ck", "decimal_point"}, "LC_NUMERIC\ndecimal_point=\".\"\n"},
        {{"-kc", "decimal_point"}, "LC_NUMERIC\ndecimal_point=\".\"\n"},
        {{"-c", "-k", "grouping", "yesexpr"},
         "LC_NUMERIC\ngrouping=-1\nLC_MESSAGES\nyesexpr=\"^[yY]\"\n"},
        {{"-c", "LC_NUMERIC"}, "LC_NUMERIC\n\".\"\n\"\"\n-1\nEND LC_NUMERIC\n"},
        {{"-k", "LC_MESSAGES"}, "yesexpr=\"^[yY]\"\nnoexpr=\"^[nN]\"\n"},
        {{"-w", "decimal_point"}, "\".\"\n"},
        {{"-w702", "-k", "noexpr"}, "noexpr=\"^[nN]\"\n"},
        // letters group, -w### keeps its number, -- ends the options
        {{"-lk", "decimal_point"}, "decimal_point \".\"\n"},
        {{"-cwk", "decimal_point"}, "LC_NUMERIC\ndecimal_point=\".\"\n"},
        {{"-w702k", "noexpr"}, "noexpr=\"^[nN]\"\n"},
        {{"-kw702l", "noexpr"}, "noexpr \"^[nN]\"\n"},
        {{"-k", "--", "noexpr"}, "noexpr=\"^[nN]\"\n"},
        {{"decimal_point", "-k", "noexpr"}, "\".\"\n\"^[nN]\"\n"},  // options only first
    };
    // Each row is a run of its own, so an option from one row can't help the next.
    for (const Case& c : cases) EXPECT_EQ(out(c.args), c.expected) << c.args[0];
}

TEST_F(Query, CategoryPrintersInOrder) {
    setenv("LC_ALL", "C", 1);
    // Fixes the printing order as well as the values: the local keywords come first, then the six
    // int_ ones.
    EXPECT_EQ(out({"-k", "LC_MONETARY"}),
              "int_curr_symbol=\"\"\ncurrency_symbol=\"\"\nmon_decimal_point=\"\"\n"
              "mon_thousands_sep=\"\"\nmon_grouping=-1\npositive_sign=\"\"\nnegative_sign=\"\"\n"
              "int_frac_digits=-1\nfrac_digits=-1\np_cs_precedes=-1\np_sep_by_space=-1\n"
              "n_cs_precedes=-1\nn_sep_by_space=-1\np_sign_posn=-1\nn_sign_posn=-1\n"
              "int_p_cs_precedes=-1\nint_p_sep_by_space=-1\nint_n_cs_precedes=-1\n"
              "int_n_sep_by_space=-1\nint_p_sign_posn=-1\nint_n_sign_posn=-1\n");
    std::string time = out({"-k", "LC_TIME"});
    std::vector<std::string> keys;
    for (size_t p = 0; p < time.size();) {
        // Splits the output at its newlines and keeps the part before "=". The values are left
        // out, since the C defaults are checked elsewhere and this is about the order.
        size_t eq = time.find('=', p), nl = time.find('\n', p);
        keys.push_back(time.substr(p, eq - p));
        p = nl + 1;
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"abday", "day", "abmon", "mon", "am_pm", "d_t_fmt",
                                              "d_fmt", "t_fmt", "t_fmt_ampm", "era",
                                              "era_d_t_fmt", "era_d_fmt", "era_t_fmt",
                                              "alt_digits"}));
}

// ---- values from loaded databases ----

TEST_F(Query, NumericValuesAndEscapes) {
    setenv("LANG", "xx_XX", 1);
    // Grouping bytes print as signed numbers, so 0xff becomes -1 and 0x7f stays 127. The length is
    // given because a hex escape takes as many digits as follow it, and the literal must give
    // exactly three bytes.
    put("xx_XX/LC_NUMERIC", vximg::numeric("\xa0", ";", std::string("\3\x7f\xff", 3)));
    EXPECT_EQ(out({"-k", "LC_NUMERIC"}),
              "decimal_point=\"\\xa0\"\nthousands_sep=\"\\;\"\ngrouping=3;127;-1\n");
    // A quote and a backslash are escaped inside the quoted value, and an empty grouping prints an
    // empty line, unlike the -1 of the C locale.
    put("xx_XX/LC_NUMERIC", vximg::numeric("\"", "\\", ""));
    EXPECT_EQ(out({"decimal_point", "thousands_sep", "grouping"}), "\"\\\"\"\n\"\\\\\"\n\n");
}

TEST_F(Query, MonetaryValues) {
    setenv("LANG", "xx_XX", 1);
    vximg::Monetary m;
    put("xx_XX/LC_MONETARY", vximg::monetary(m));
    // Local and international keywords are asked for side by side because their values differ:
    // p_sep_by_space is 1 against 0 and n_sign_posn is -1 against 4. Reading the wrong one of a
    // pair would show.
    EXPECT_EQ(out({"-k", "int_curr_symbol", "currency_symbol", "mon_decimal_point",
                   "mon_thousands_sep", "mon_grouping", "negative_sign", "frac_digits",
                   "p_sep_by_space", "int_p_sep_by_space", "n_sign_posn", "int_n_sign_posn"}),
              "int_curr_symbol=\"EUR \"\ncurrency_symbol=\"E\"\nmon_decimal_point=\",\"\n"
              "mon_thousands_sep=\".\"\nmon_grouping=3;3\nnegative_sign=\"-\"\nfrac_digits=2\n"
              "p_sep_by_space=1\nint_p_sep_by_space=0\nn_sign_posn=-1\nint_n_sign_posn=4\n");
}

TEST_F(Query, TimeValuesAndEras) {
    setenv("LANG", "xx_XX", 1);
    vximg::Time t;
    // The sign of the first number gives the direction, and its size the offset: -5 prints as
    // "-:5". Months are stored from 0, so month 2 is 03. A year is padded to four digits after its
    // sign, as in -0044. The largest and smallest 32-bit end years stand for no end and print as
    // "+*" and "-*", whatever month and day follow.
    t.eras = {{1, 1989, 0, 8, INT32_MAX, 127, 127, "Heisei", "%EC%Ey"},
              {-5, -44, 2, 15, INT32_MIN, -128, -128, "BC", "%Ey %EC"},
              {0, 1926, 11, 25, 1989, 0, 7, "Showa", "%EC%Ey"}};
    t.alt_digits = {"0", "1", "2"};
    put("xx_XX/LC_TIME", vximg::time(t));
    EXPECT_EQ(out({"era"}),
              "\"+:1:1989/01/08:+*:Heisei:%EC%Ey\";\"-:5:-0044/03/15:-*:BC:%Ey %EC\";"
              "\"+:0:1926/12/25:1989/01/07:Showa:%EC%Ey\"\n");
    EXPECT_EQ(out({"alt_digits", "abmon", "d_fmt", "t_fmt_ampm"}),
              "\"0\";\"1\";\"2\"\n"
              "\"Jan\";\"Feb\";\"M\\xe4r\";\"Apr\";\"Mai\";\"Jun\";\"Jul\";\"Aug\";\"Sep\";"
              "\"Okt\";\"Nov\";\"Dez\"\n\"%d.%m.%Y\"\n\"\"\n");
    // With both lists empty, each keyword still prints one pair of quotes and not an empty line.
    t.eras.clear();
    t.alt_digits.clear();
    put("xx_XX/LC_TIME", vximg::time(t));
    EXPECT_EQ(out({"era", "alt_digits"}), "\"\"\n\"\"\n");
}

TEST_F(Query, MessagesAndCharmapKeyword) {
    setenv("LANG", "xx_XX", 1);
    // There is no LC_CTYPE database yet, so the charmap keyword prints nothing here, though in the
    // C locale it has a value.
    put("xx_XX/LC_MESSAGES", vximg::messages("^[jJyY]", "^[nN]"));
    EXPECT_EQ(out({"-k", "yesexpr", "noexpr", "charmap"}),
              "yesexpr=\"^[jJyY]\"\nnoexpr=\"^[nN]\"\n");
    // The two names differ, which shows that the keyword prints the charmap name and not the code
    // set name.
    put("xx_XX/LC_CTYPE", vximg::ctype({"ISO-8859-1", "ISO-8859-1.cm"}));
    EXPECT_EQ(out({"charmap"}), "\"ISO-8859-1.cm\"\n");
    // charmap belongs to no category, so -c prints the keyword itself as the heading.
    EXPECT_EQ(out({"-c", "charmap"}), "charmap\n\"ISO-8859-1.cm\"\n");
}

// ---- which locale, which files ----

TEST_F(Query, LocaleNameRules) {
    mkdir(root.file("yy_YY").c_str(), 0777);
    put("xx_XX/LC_NUMERIC", vximg::numeric("x", "", ""));
    put("yy_YY/LC_NUMERIC", vximg::numeric("y", "", ""));
    // A null pointer leaves the variable unset and "" sets it to nothing, which are different
    // cases. LC_ALL goes first, then the category's own variable, then LANG. The decimal point
    // tells which directory was read: "x" for xx_XX, "y" for yy_YY and "." for the C values.
    struct Case {
        const char* lang;
        const char* lc_all;
        const char* lc_numeric;
        const char* expected;
    } cases[] = {
        {"xx_XX", nullptr, nullptr, "\"x\"\n"},
        {"xx_XX", nullptr, "yy_YY", "\"y\"\n"},
        {"xx_XX", "yy_YY", nullptr, "\"y\"\n"},
        {nullptr, "yy_YY", "xx_XX", "\"y\"\n"},
        {"yy_YY", "", "xx_XX", "\"x\"\n"},   // an empty LC_ALL does not count
        {"xx_XX", nullptr, "", "\".\"\n"},   // set but empty: no such locale
        {"xx_XX", nullptr, "POSIX", "\".\"\n"},
        {"xx_XX", nullptr, "zz_ZZ", "\".\"\n"},  // missing directory: C values
    };
    for (const Case& c : cases) {
        // Variables of the previous row must go first, since a null entry sets nothing and would
        // otherwise leave the old value in force.
        for (const char* v : {"LANG", "LC_ALL", "LC_NUMERIC"}) unsetenv(v);
        if (c.lang) setenv("LANG", c.lang, 1);
        if (c.lc_all) setenv("LC_ALL", c.lc_all, 1);
        if (c.lc_numeric) setenv("LC_NUMERIC", c.lc_numeric, 1);
        EXPECT_EQ(out({"decimal_point"}), c.expected)
            << (c.lang ? c.lang : "-") << " " << (c.lc_all ? c.lc_all : "-") << " "
            << (c.lc_numeric ? c.lc_numeric : "-");
    }
}

TEST_F(Query, LocaleGivenAsPathAndCodesetNextToIt) {
    // A second directory outside the locale root. Finding "p" shows that a name given as a path is
    // used as it stands.
    vxtest::TempDir other;
    mkdir(other.file("loc").c_str(), 0777);
    vxtest::write_file(other.file("loc/LC_NUMERIC"), vximg::numeric("p", "", ""));
    vxtest::write_file(other.file("loc/LC_CTYPE"), vximg::ctype());
    // The conversion file is placed beside the locale directory and not inside it, and it has the
    // code set's name.
    vxtest::write_file(other.file("ISO-8859-1"), vximg::codecvt());
    setenv("LANG", other.file("loc").c_str(), 1);
    EXPECT_EQ(out({"decimal_point"}), "\"p\"\n");
    EXPECT_NE(context->codecvt_st, nullptr);
    EXPECT_NE(context->ctype_st, nullptr);
}

TEST_F(Query, CodesetAgreement) {
    setenv("LANG", "xx_XX", 1);
    put("A", vximg::codecvt({"A", "A"}));
    put("C1", vximg::codecvt({"C1", "C1"}));
    // The operand is unknown to the printers, so the run prints nothing but still loads the
    // databases. The result tells whether a conversion file was accepted.
    auto load = [&] {
        out({"nosuchkeyword"});
        return context->codecvt_st != nullptr;
    };
    put("xx_XX/LC_CTYPE", vximg::ctype({"A", "A"}));
    put("xx_XX/LC_NUMERIC", vximg::numeric(".", "", "", {"A", "A"}));
    EXPECT_TRUE(load());
    // The mapped size is compared with the image for A, as a check that this file was loaded.
    EXPECT_EQ(context->codecvt_db.size(), vximg::codecvt({"A", "A"}).size());
    // Without LC_NUMERIC, LC_CTYPE still names A while LC_MONETARY names another code set. No
    // conversion may be picked for a locale that contradicts itself.
    std::remove(root.file("xx_XX/LC_NUMERIC").c_str());
    put("xx_XX/LC_MONETARY", vximg::monetary({}));  // ISO-8859-1 disagrees with A
    EXPECT_FALSE(load());
    // The databases now name A, ISO-8859-1 and C1, and the conversion loaded in the end is C1's.
    vximg::Time t;
    t.names = {"C1", "C1"};
    put("xx_XX/LC_TIME", vximg::time(t));  // a new candidate
    EXPECT_TRUE(load());
    EXPECT_EQ(context->codecvt_db.size(), vximg::codecvt({"C1", "C1"}).size());
}

TEST_F(Query, CodesetNameThatIsNotAPlainFileName) {
    setenv("LANG", "xx_XX", 1);
    mkdir(root.file("sub").c_str(), 0777);
    // The file really exists, so a null codecvt_st for "sub/evil" comes from refusing the name and
    // not from a missing file.
    put("sub/evil", vximg::codecvt());
    for (const char* name : {"sub/evil", "../xx_XX", "", "."}) {
        put("xx_XX/LC_CTYPE", vximg::ctype({name, "c"}));
        out({"charmap"});
        EXPECT_EQ(context->codecvt_st, nullptr) << name;
    }
}

// ---- untrusted files ----

std::string cut(const std::string& s, size_t n) { return s.substr(0, n); }

// Overwrites sizeof value bytes in the machine's byte order. The caller must keep at + sizeof
// value within the image; the copy itself needs no alignment.
template <class T>
void poke(std::string& image, size_t at, T value) {
    std::memcpy(&image[at], &value, sizeof value);
}

TEST_F(Query, CorruptDatabasesEndWithError399) {
    setenv("LANG", "xx_XX", 1);
    const std::string num = vximg::numeric(",", ".", "\3\3");
    vximg::Time t;
    t.eras = {{1, 1989, 0, 8, INT32_MAX, 127, 127, "Heisei", "%EC%Ey"}};
    t.alt_digits = {"a"};
    const std::string tim = vximg::time(t);
    const std::string msg = vximg::messages("^y", "^n");
    const std::string ct = vximg::ctype();

    // Bytes 16 and 20 of the numeric record hold the offsets of the grouping and of the extension.
    // 100000 is far beyond this small file.
    std::string far_grouping = num;
    poke<uint32_t>(far_grouping, 16, 100000);
    // 0x7ffffff0 is a multiple of 4, so the range check has to catch it and not the alignment
    // check.
    std::string far_ext = num;
    poke<uint32_t>(far_ext, 20, 0x7ffffff0);
    // The reverse case: 24 + 2 = 26 lies inside the file but is not a multiple of 4.
    std::string odd_ext = num;
    poke<uint32_t>(odd_ext, 20, 2);
    std::string no_nul = msg;
    // The offset counts from the end of the 28-byte record, so size - 28 - 1 points at the last
    // byte of the file. That byte was the final terminator, and with 'x' in its place a search for
    // the end of the name would leave the file.
    poke<uint32_t>(no_nul, 0, static_cast<uint32_t>(msg.size() - 28 - 1));
    no_nul.back() = 'x';  // the charmap name runs to the end of the file
    // A record count this large overflows when it is multiplied by the record size in 32 bits, so
    // the check must not trust such a product.
    std::string many_eras = tim;
    poke<uint32_t>(many_eras, 8, 0xFFFFFFFF);
    // The first era record starts right after the 404-byte header, and its first word is the
    // offset of a name.
    std::string far_era_name = tim;
    poke<uint32_t>(far_era_name, 404, 0xFFFFFF00);
    // At 8 bytes an entry, 1 << 29 entries make exactly 2 to the power 32, which is 0 in 32 bits.
    // A check done in 32 bits would let this count through.
    std::string many_digits = tim;
    poke<uint32_t>(many_digits, 12, 1u << 29);
    std::string far_yes = msg;
    poke<uint32_t>(far_yes, 8, static_cast<uint32_t>(msg.size()));
    std::string ctype_far_name = ct;
    poke<uint32_t>(ctype_far_name, 4, 1u << 31);

    // A message that starts with a colon follows the file's path and is compared as part of the
    // whole error text. Other messages are searched for inside it.
    struct Case {
        const char* what;
        const char* file;
        std::string image;
        const char* operand;
        const char* message;
    } cases[] = {
        // The text categories are read through the runtime library: its
        // message follows the file's path.
        {"numeric cut in its header", "LC_NUMERIC", cut(num, 10), "decimal_point",
         ": damaged database: record outside the file\n"},
        {"numeric cut before its extension", "LC_NUMERIC", cut(num, 40), "decimal_point",
         ": damaged database: record outside the file\n"},
        {"numeric cut in the code set name", "LC_NUMERIC", cut(num, num.size() - 12),
         "decimal_point", ": damaged database: code set name\n"},
        {"grouping past the end", "LC_NUMERIC", far_grouping, "grouping",
         ": damaged database: grouping\n"},
        {"extension past the end", "LC_NUMERIC", far_ext, "decimal_point",
         ": damaged database: record outside the file\n"},
        {"misaligned extension", "LC_NUMERIC", odd_ext, "decimal_point",
         ": damaged database: record outside the file\n"},
        {"time cut in its header", "LC_TIME", cut(tim, 400), "abday",
         ": damaged database: record outside the file\n"},
        {"time cut in the strings", "LC_TIME", cut(tim, 404 + 40 + 8 + 100), "abday",
         ": damaged database: code set name\n"},
        {"era count past the end", "LC_TIME", many_eras, "era",
         ": damaged database: era records outside the file\n"},
        {"era name past the end", "LC_TIME", far_era_name, "era",
         ": damaged database: era name\n"},
        {"alt digits past the end", "LC_TIME", many_digits, "alt_digits",
         ": damaged database: alternative digits outside the file\n"},
        {"messages cut in the header", "LC_MESSAGES", cut(msg, 27), "yesexpr",
         ": damaged database: record outside the file\n"},
        {"unterminated name", "LC_MESSAGES", no_nul, "yesexpr",
         ": damaged database: code set name\n"},
        {"yesexpr at the end", "LC_MESSAGES", far_yes, "yesexpr",
         ": damaged database: yesexpr\n"},
        {"monetary cut", "LC_MONETARY", cut(vximg::monetary({}), 60), "currency_symbol",
         ": damaged database: record outside the file\n"},
        {"ctype cut in its header", "LC_CTYPE", cut(ct, 1567), "charmap", "invalid address"},
        {"ctype charmap name far out", "LC_CTYPE", ctype_far_name, "charmap",
         "invalid string address"},
    };
    for (const Case& c : cases) {
        // Removes what earlier rows left, so the damaged file is the one database in the locale
        // and the error must come from it.
        for (const char* f : {"LC_NUMERIC", "LC_TIME", "LC_MESSAGES", "LC_MONETARY", "LC_CTYPE"})
            std::remove(root.file(std::string("xx_XX/") + f).c_str());
        put(std::string("xx_XX/") + c.file, c.image);
        Result r = run({c.operand});
        EXPECT_TRUE(r.failed) << c.what;
        // rfind with position 0 tests whether the text starts with the prefix, without searching
        // further on.
        EXPECT_EQ(r.err.rfind("Error 399: ", 0), 0u) << c.what << ": " << r.err;
        if (c.message[0] == ':')
            EXPECT_EQ(r.err, "Error 399: " + root.file(std::string("xx_XX/") + c.file) + c.message)
                << c.what;
        else
            EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
        // The damage must be noticed before the first value goes out, so that no partial answer
        // reaches the caller.
        EXPECT_EQ(r.out, "") << c.what;
    }
}

TEST_F(Query, UnusableFilesAreAbsent) {
    setenv("LANG", "xx_XX", 1);
    // An empty file counts as absent and the C values are used. A file with contents that are too
    // short is a different case and ends with error 399.
    put("xx_XX/LC_NUMERIC", "");  // empty: cannot be mapped
    EXPECT_EQ(out({"decimal_point"}), "\".\"\n");
    std::remove(root.file("xx_XX/LC_NUMERIC").c_str());
    mkdir(root.file("xx_XX/LC_NUMERIC").c_str(), 0777);  // a directory
    EXPECT_EQ(out({"decimal_point"}), "\".\"\n");
    rmdir(root.file("xx_XX/LC_NUMERIC").c_str());
    // Opening a named pipe for reading normally waits for a writer, which would hang the run. The
    // ASSERT matters because without the pipe the next line would pass simply for lack of a file.
    ASSERT_EQ(mkfifo(root.file("xx_XX/LC_NUMERIC").c_str(), 0666), 0);  // must not block
    EXPECT_EQ(out({"decimal_point"}), "\".\"\n");
}

// Every header word of every database set to values far off, and the
// files cut at every length: the run ends normally or with error 399,
// never with a fault.
TEST_F(Query, NoFaultOnAnyHeaderWordOrLength) {
    setenv("LANG", "xx_XX", 1);
    vximg::Time t;
    t.eras = {{1, 1989, 0, 8, INT32_MAX, 127, 127, "Heisei", "%EC%Ey"}};
    t.alt_digits = {"0", "1"};
    // header is the number of leading bytes whose words are overwritten one at a time. For LC_TIME
    // it goes 32 bytes past the 404-byte record and so covers the first words of the era entry
    // too.
    struct Db {
        const char* file;
        std::string image;
        size_t header;
    } dbs[] = {
        {"LC_NUMERIC", vximg::numeric(",", ".", "\3\3"), 24},
        {"LC_MONETARY", vximg::monetary({}), 24},
        {"LC_TIME", vximg::time(t), 404 + 32},
        {"LC_MESSAGES", vximg::messages("^y", "^n"), 28},
        {"LC_CTYPE", vximg::ctype(), 28},
    };
    // Names the four text categories and charmap, so whichever database is damaged, something in
    // the command line makes use of it.
    const std::vector<std::string> operands = {"-c", "-k", "LC_NUMERIC", "LC_MONETARY",
                                               "LC_TIME", "LC_MESSAGES", "charmap"};
    int failures = 0, runs = 0;
    // Writes one damaged image and runs the whole command on it. Success is accepted, since not
    // each change does harm, but a failure must carry one of the two known messages. A crash would
    // end the test program itself.
    auto check = [&](const Db& db, const std::string& image) {
        put(std::string("xx_XX/") + db.file, image);
        Result r = run(operands);
        ++runs;
        if (r.failed) {
            ++failures;
            const std::string path = root.file(std::string("xx_XX/") + db.file);
            EXPECT_TRUE(r.err.rfind("Error 399: invalid ", 0) == 0 ||
                        r.err.rfind("Error 399: " + path + ": damaged database: ", 0) == 0)
                << db.file << ": " << r.err;
        }
    };
    for (const Db& db : dbs) {
        // The bound keeps a 4-byte write inside the header. The image is copied afresh for each
        // value, so changes don't add up.
        for (size_t at = 0; at + 4 <= db.header; at += 4) {
            const uint32_t size = static_cast<uint32_t>(db.image.size());
            // The values sit on the edges: the file's size and one less, size - 24, which lands
            // exactly on the end when counted from a 24-byte record, then the largest signed
            // number, the sign bit alone and all bits set.
            for (uint32_t v : {size, size - 1, size - 24, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
                std::string image = db.image;
                poke<uint32_t>(image, at, v);
                check(db, image);
            }
        }
        // Starts at 1 because an empty file would count as absent. The steps are 7 bytes inside
        // the header and 1 byte after it, where the strings make the exact cut matter.
        for (size_t n = 1; n < db.image.size(); n += (n < db.header ? 7 : 1))
            check(db, cut(db.image, n));
        // The next database is tested without this one, whose last damaged image would otherwise
        // stop those runs too.
        std::remove(root.file(std::string("xx_XX/") + db.file).c_str());
    }
    // Guards against a test that proves nothing: if the damaged files were not read at all, the
    // runs would succeed and this would fail.
    EXPECT_GT(failures, runs / 2);
}

// ---- -h: character maps and dumps ----

TEST_F(Query, CharmapsWithoutSourceRootWarnOnce) {
    setenv("LANG", "xx_XX", 1);
    put("xx_XX/LC_NUMERIC", vximg::numeric("\xa0", ";", "\3"));
    put("xx_XX/LC_TIME", vximg::time({}));
    // The operands come from two databases that both want a map, yet one warning is expected. The
    // values fall back to the plain notation.
    Result r = run({"-h", "decimal_point", "thousands_sep", "abmon"});
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(r.err, "Warning 709: VXSTD_SRC_ROOT not set\n");
    EXPECT_EQ(r.out,
              "\"\\xa0\"\n\"\\;\"\n\"Jan\";\"Feb\";\"M\\xe4r\";\"Apr\";\"Mai\";\"Jun\";\"Jul\";"
              "\"Aug\";\"Sep\";\"Okt\";\"Nov\";\"Dez\"\n");
    // -w turns warnings off, and the output of this run is not looked at.
    r = run({"-w", "-h", "decimal_point"});
    EXPECT_EQ(r.err, "");
    // -w was that run's own: the next context warns again.
    r = run({"-h", "decimal_point"});
    EXPECT_EQ(r.err, "Warning 709: VXSTD_SRC_ROOT not set\n");
}

TEST_F(Query, CharmapsWithoutANameWarnOnce) {
    setenv("LANG", "xx_XX", 1);
    setenv("VXSTD_SRC_ROOT", root.path().c_str(), 1);
    // One database has an empty map name and the other a path, which is refused as a name. Both
    // end in the same warning, and it is expected once for the run.
    put("xx_XX/LC_NUMERIC", vximg::numeric(",", "", "", {"ISO-8859-1", ""}));
    put("xx_XX/LC_MESSAGES", vximg::messages("y", "n", {"ISO-8859-1", "../../etc/passwd"}));
    Result r = run({"-h", "decimal_point", "yesexpr", "thousands_sep"});
    EXPECT_FALSE(r.failed) << r.err;
    EXPECT_EQ(r.err, "Warning 709: no charmap name\n");
    EXPECT_EQ(r.out, "\",\"\n\"y\"\n\"\"\n");
}

TEST_F(Query, DumpsWithH) {
    setenv("LANG", "xx_XX", 1);
    put("xx_XX/LC_NUMERIC", vximg::numeric(",", ".", "\3", {"ISO-8859-1", "latin1"}));
    put("xx_XX/LC_MESSAGES", vximg::messages("y", "n", {"ISO-8859-1", "latin1"}));
    // -w keeps out the warning about the source root, which is not set here. LC_TIME has no
    // database, so it prints the C values without the comment lines of a dump.
    Result r = run({"-w", "-h", "LC_NUMERIC", "LC_MESSAGES", "LC_TIME"});
    EXPECT_FALSE(r.failed) << r.err;
    // num record data: "yes" and "no" wide (16 + 12), narrow (4 + 3).
    std::string expected =
        "# numeric data:\n#   codeset: \"ISO-8859-1\"\n#   charmap: \"latin1\"\n"
        "#   codeset_off: 35\n#   charmap_off: 46\n\",\"\n\".\"\n3\n"
        "# messages data:\n#   codeset: \"ISO-8859-1\"\n#   charmap: \"latin1\"\n"
        "#   codeset_off: 20\n#   charmap_off: 31\n\"y\"\n\"n\"\n";
    // Just the start is compared, because the values of LC_TIME follow.
    EXPECT_EQ(r.out.substr(0, expected.size()), expected);
    EXPECT_EQ(r.out.find("# time data"), std::string::npos);  // no LC_TIME database
}

TEST_F(Query, CharmapGivesSymbolicNames) {
    setenv("LANG", "xx_XX", 1);
    setenv("VXSTD_SRC_ROOT", root.path().c_str(), 1);
    mkdir(root.file("charmaps").c_str(), 0777);
    vxtest::write_file(root.file("charmaps/tiny"),
                       "<code_set_name> ISO-8859-1\nCHARMAP\n<comma> \\x2c\n<period> \\x2e\n"
                       "<nbsp> \\xa0\n<y> \\x79\nEND CHARMAP\n");
    // The map's name is looked up in the charmaps directory below the source root. The decimal
    // point has two characters, so a name must be written for each of them.
    put("xx_XX/LC_NUMERIC", vximg::numeric("\xa0,", ".", "\3", {"tiny", "tiny"}));
    // yesexpr comes from the C defaults, as there is no LC_MESSAGES database. It stays in plain
    // characters although the map has a name for y.
    Result r = run({"-w", "-k", "-h", "decimal_point", "thousands_sep", "yesexpr"});
    EXPECT_FALSE(r.failed) << r.err;
    EXPECT_EQ(r.out, "decimal_point=\"<nbsp><comma>\"\nthousands_sep=\"<period>\"\n"
                     "yesexpr=\"^[yY]\"\n");
}

// ---- command line ----

TEST_F(Query, OptionErrors) {
    // A group of letters is read from the left, and the first unknown letter is reported alone, as
    // in "-kx". After "-w702" the letters go on being options, so the x is refused there too.
    // Options without a name to print are an error, unlike an empty command line.
    struct Case {
        std::vector<std::string> args;
        const char* err;
    } cases[] = {
        {{"--foo"}, "Error 504: locale: invalid option --foo\n"},
        {{"-x"}, "Error 504: locale: invalid option -x\n"},
        {{"-"}, "Error 504: locale: invalid option -\n"},
        {{"-k", "-x", "decimal_point"}, "Error 504: locale: invalid option -x\n"},
        {{"-kx", "decimal_point"}, "Error 504: locale: invalid option -x\n"},
        {{"-xk", "decimal_point"}, "Error 504: locale: invalid option -x\n"},
        {{"-w702x", "decimal_point"}, "Error 504: locale: invalid option -x\n"},
        {{"-k"}, "Error 505: locale: missing argument\n Try 'locale --help'\n"},
        {{"-c", "-h"}, "Error 505: locale: missing argument\n Try 'locale --help'\n"},
        {{"-w702"}, "Error 505: locale: missing argument\n Try 'locale --help'\n"},
    };
    for (const Case& c : cases) {
        Result r = run(c.args);
        EXPECT_TRUE(r.failed) << c.args[0];
        EXPECT_EQ(r.err, c.err) << c.args[0];
        // The whole command line is checked before anything is printed.
        EXPECT_EQ(r.out, "");
    }
}

// The listings, the help and the version map no database: a damaged one
// stops only what reads it.
TEST_F(Query, ListingsReadNoDatabase) {
    setenv("LANG", "xx_XX", 1);
    put("xx_XX/LC_NUMERIC", "abc");  // shorter than its header
    for (const char* option : {"-a", "-m", "-?", "--help", "--version"}) {
        Result r = run({option});
        EXPECT_FALSE(r.failed) << option << ": " << r.err;
        EXPECT_EQ(r.err, "") << option;
    }
    // yesexpr belongs to another category, but it fails as well: asking for a keyword loads the
    // locale's databases together, and the damaged LC_NUMERIC is among them.
    for (const char* operand : {"decimal_point", "yesexpr"}) {
        Result r = run({operand});
        EXPECT_TRUE(r.failed) << operand;
        EXPECT_EQ(r.err.rfind("Error 399: ", 0), 0u) << operand << ": " << r.err;
    }
}

TEST_F(Query, HelpText) {
    std::string help = out({"-?"});
    EXPECT_EQ(out({"--help"}), help);
    // Whatever follows the question mark, in the same argument or after it, has no effect.
    EXPECT_EQ(out({"-?ignored", "more"}), help);
    EXPECT_EQ(help.rfind("NAME\n\tlocale - get locale-specific information\n\nSYNOPSIS\n"
                         "\tlocale [-a | -m | -? | --help | --version | --charmap]\n\n"
                         "\tlocale [-ckhlpw] name ...\n\n",
                         0),
              0u);
    // Every option is described.
    for (const char* option : {"\n\t-a\t", "\n\t-c\t", "\n\t-k\t", "\n\t-m\t", "\n\t-h\t",
                               "\n\t-l\t", "\n\t-p\t", "\n\t-w\t", "\n\t-w###\t", "\n\t-?\t",
                               "\n\t--help\t", "\n\t--version\t", "\n\t--charmap\t"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    EXPECT_NE(help.find("\t-h\tIf available, use the original character map and \n"
                        "\t\twrite the symbolic names instead of the character values\n\n"),
              std::string::npos);
    const std::string tail =
        "\t\tto create the current locale environment.\n\n"
        "EXIT STATUS\n\t0\tAll the information asked for was written.\n"
        "\t4\tAn error occurred, or a name is neither a category nor\n"
        "\t\ta keyword (the other names are still written).\n\n";
    // Needed before the substr below: with a shorter text the subtraction would wrap around to a
    // huge position and throw.
    ASSERT_GE(help.size(), tail.size());
    EXPECT_EQ(help.substr(help.size() - tail.size()), tail);
}

TEST_F(Query, ListsLocalesAndCharmaps) {
    // Directories with a database; xx_XX is empty.
    for (const char* d : {"de_DE", "fr_FR", ".hidden"}) {
        // The database files are empty, so it is their presence that makes a directory a locale.
        // .hidden has one too and must be left out because of its name.
        mkdir(root.file(d).c_str(), 0777);
        put(std::string(d) + "/LC_MESSAGES", "");
    }
    EXPECT_EQ(out({"-a"}), "C\nC.utf8\nPOSIX\nde_DE\nfr_FR\n");
    // -m: only the maps of the source root (the search of -f without the
    // installed and the host's directories).
    {
        InputSearch source_root_only{false};
        Installed<InputSearch> search(source_root_only);
        // Without a source root there is nowhere to look, and the list is empty without an error.
        EXPECT_EQ(out({"-m"}), "");
        setenv("VXSTD_SRC_ROOT", root.path().c_str(), 1);
        EXPECT_EQ(out({"-m"}), "");  // no charmaps directory
        mkdir(root.file("charmaps").c_str(), 0777);
        // The CHARMAP line comes after a heading and a comment and starts with a blank, so a check
        // of the first line alone would miss this map.
        const std::string map = "<code_set_name> X\n% a comment\n CHARMAP\n<A> /x41\nEND CHARMAP\n";
        vxtest::write_file(root.file("charmaps/UTF-8"), map);
        vxtest::write_file(root.file("charmaps/ISO-8859-1"), map);
        vxtest::write_file(root.file("charmaps/.git"), map);
        // Contains the word CHARMAPS but no CHARMAP line, so looking for the bare text would list
        // this script by mistake.
        vxtest::write_file(root.file("charmaps/regenerate.sh"), "#!/bin/sh\necho CHARMAPS\n");
        // The length of 10 keeps the two zero bytes, which a plain literal would lose. They mark
        // the file as something other than a text map, although its first line fits.
        vxtest::write_file(root.file("charmaps/KOI8-R"), std::string("CHARMAP\n\0\0", 10));  // a database
        vxtest::write_file(root.file("charmaps/empty"), "");
        // A directory whose name has the right word in it, to show that entries which are not
        // regular files are passed over.
        mkdir(root.file("charmaps/CHARMAP-DIR").c_str(), 0777);
        // UTF-8 was written first but is listed second, so the names are sorted.
        EXPECT_EQ(out({"-m"}), "ISO-8859-1\nUTF-8\n");
    }
    // A root with a blank and a quote is a plain directory name.
    vxtest::TempDir odd;
    // A shell would split this path at the blank and act on the quote and the dollar sign.
    std::string dir = odd.file("a b'$(x)");
    mkdir(dir.c_str(), 0777);
    mkdir((dir + "/zz").c_str(), 0777);
    // LC_COLLATE makes a directory a locale just as LC_MESSAGES does above.
    vxtest::write_file(dir + "/zz/LC_COLLATE", "");
    setenv("VXSTD_LOCALE_ROOT", dir.c_str(), 1);
    EXPECT_EQ(out({"-a"}), "C\nC.utf8\nPOSIX\nzz\n");
}

TEST_F(Query, ListsHostLocalesWithoutALocaleRoot) {
    // SetUp has set the root. Without it, -a takes its list from a program, which the script below
    // replaces so that the result does not depend on the machine.
    unsetenv("VXSTD_LOCALE_ROOT");
    // Run directly, not through a shell: the path holds a blank.
    std::string prog = root.file("list locales");
    vxtest::write_file(prog, "#!/bin/sh\nprintf 'C\\naa_AA\\nC.utf8\\nPOSIX\\nbb_BB.UTF-8\\n'\n");
    // The program is executed directly, so the script needs the execute permission.
    chmod(prog.c_str(), 0755);
    // Must be set before run(), which passes it to the new context.
    listing_program = prog;
    Result r = run({"-a"});
    EXPECT_FALSE(r.failed) << r.err;
    // The program's own order is kept, and the C, C.utf8 and POSIX that it reports are not added a
    // second time.
    EXPECT_EQ(r.out, "C\naa_AA\nC.utf8\nPOSIX\nbb_BB.UTF-8\n");  // C once
    EXPECT_EQ(r.err, "");
}

TEST_F(Query, EnvironmentSummary) {
    struct Case {
        std::vector<std::pair<const char*, const char*>> env;
        const char* expected;
    } cases[] = {
        {{}, "LANG=\nLC_CTYPE=\"\"\nLC_COLLATE=\"\"\nLC_TIME=\"\"\nLC_MONETARY=\"\"\n"
             "LC_NUMERIC=\"\"\nLC_MESSAGES=\"\"\nLC_ALL=\n"},
        {{{"LANG", "de_DE"}},
         "LANG=de_DE\nLC_CTYPE=\"de_DE\"\nLC_COLLATE=\"de_DE\"\nLC_TIME=\"de_DE\"\n"
         "LC_MONETARY=\"de_DE\"\nLC_NUMERIC=\"de_DE\"\nLC_MESSAGES=\"de_DE\"\nLC_ALL=\n"},
        {{{"LC_ALL", "fr_FR"}, {"LC_TIME", "de_DE"}, {"LANG", "en_US"}},
         "LANG=en_US\nLC_CTYPE=\"fr_FR\"\nLC_COLLATE=\"fr_FR\"\nLC_TIME=fr_FR\n"
         "LC_MONETARY=\"fr_FR\"\nLC_NUMERIC=\"fr_FR\"\nLC_MESSAGES=\"fr_FR\"\nLC_ALL=fr_FR\n"},
        {{{"LANG", "a b"}, {"LC_NUMERIC", "x&y<z>\\`|\"$"}, {"LC_CTYPE", ""}},
         "LANG=a\\ b\nLC_CTYPE=\nLC_COLLATE=\"a b\"\nLC_TIME=\"a b\"\nLC_MONETARY=\"a b\"\n"
         "LC_NUMERIC=x\\&y\\<z\\>\\\\\\`\\|\\\"\\$\nLC_MESSAGES=\"a b\"\nLC_ALL=\n"},
        {{{"LANG", "q\"$`x"}},
         "LANG=q\\\"\\$\\`x\nLC_CTYPE=\"q\\\"\\$`x\"\nLC_COLLATE=\"q\\\"\\$`x\"\n"
         "LC_TIME=\"q\\\"\\$`x\"\nLC_MONETARY=\"q\\\"\\$`x\"\nLC_NUMERIC=\"q\\\"\\$`x\"\n"
         "LC_MESSAGES=\"q\\\"\\$`x\"\nLC_ALL=\n"},
    };
    for (const Case& c : cases) {
        // This also clears the locale root set by SetUp. The summary is made from the variables
        // alone.
        for (const char* v : locale_vars) unsetenv(v);
        for (auto& [k, v] : c.env) setenv(k, v, 1);
        // An empty command line asks for the summary.
        EXPECT_EQ(out({}), c.expected);
    }
}

}  // namespace
