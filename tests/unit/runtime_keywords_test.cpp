// Every keyword of the text categories, as the format's table lists them,
// compiled from a source and read back by the runtime: through the
// by-keyword reader and through the value structs the library hands out,
// so that a value read from another keyword's field or a number read
// without its "not given" rule shows.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "format/categories.h"
#include "tests/unit/runtime_support.h"
#include "vxlocale/locale.h"
#include "vxlocale/values.h"

namespace {

using vxformat::keyword_info_t;
using vxformat::value_kind;

// One value per keyword, each unlike the others of its kind. The numbers
// left out ("not given") must read as -1.
const std::map<std::string, std::string> source_values = {
    {"int_curr_symbol", "ABC "},   {"currency_symbol", "cur"},
    {"mon_decimal_point", "m."},   {"mon_thousands_sep", "m,"},
    {"mon_grouping", "4;2"},       {"positive_sign", "pos"},
    {"negative_sign", "neg"},      {"int_frac_digits", "3"},
    {"frac_digits", "1"},          {"p_cs_precedes", "1"},
    {"p_sep_by_space", "2"},       {"n_cs_precedes", "0"},
    {"n_sep_by_space", "1"},       {"p_sign_posn", "4"},
    {"n_sign_posn", "3"},          {"int_p_cs_precedes", "0"},
    {"int_p_sep_by_space", "0"},   {"int_n_cs_precedes", "1"},
    {"int_n_sep_by_space", "2"},   {"int_p_sign_posn", "2"},
    {"decimal_point", "d."},       {"thousands_sep", "t,"},
    {"grouping", "3;1"},           {"truename", "yes"},
    {"falsename", "no"},           {"d_t_fmt", "dt %c"},
    {"d_fmt", "d %x"},             {"t_fmt", "t %X"},
    {"t_fmt_ampm", "ta %r"},       {"era_d_t_fmt", "edt %Ec"},
    {"era_d_fmt", "ed %Ex"},       {"era_t_fmt", "et %EX"},
    {"yesexpr", "^[jJ]"},          {"noexpr", "^[nN]"},
};
// This number has no entry in source_values. source() leaves its line out and number_of() expects
// -1 for it, so both must test for the same name.
const char* const not_given = "int_n_sign_posn";

// Items of the text lists: keyword + number, "abday3".
std::string item(const keyword_info_t& k, unsigned i) { return k.name + std::to_string(i); }

// Nothing is escaped, so the values must not contain a double quote or a character that the source
// syntax treats specially.
std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// The source of the four text categories, keyword by keyword from the table.
std::string source() {
    std::string src;
    for (const vxformat::category_info_t& c : vxformat::categories) {
        if (!c.text) continue;
        src += std::string(c.name) + "\n";
        for (const keyword_info_t& k : vxformat::keywords_of(c.id)) {
            std::string line = std::string(k.name) + " ";
            if (k.kind == value_kind::text_array) {
                // A list becomes one line with semicolons between the items. For abday the seven
                // items run from "abday0" to "abday6", so each one shows its keyword and its index
                // when read back.
                for (unsigned i = 0; i < k.count; ++i) line += (i ? ";" : "") + quoted(item(k, i));
            } else if (k.kind == value_kind::eras) {
                // A single era counted upwards from year 1, starting on 3 February 2001 and
                // without an end. The checks of the era fields below repeat these values.
                line += "\"+:1:2001/02/03:+*:Era:%EC%Ey\"";
            } else if (k.kind == value_kind::alt_digits) {
                line += "\"zero\";\"one\"";
            } else if (k.name == std::string(not_given)) {
                // The line built so far is dropped with its keyword, so the source does not
                // mention it at all.
                continue;
            } else {
                // at() throws for a keyword that has no value in source_values, so one added to
                // the format's table cannot go untested unnoticed. Text is quoted here, while
                // numbers and groupings are written bare.
                const std::string& v = source_values.at(k.name);
                line += k.kind == value_kind::text ? quoted(v) : v;
            }
            src += line + "\n";
        }
        src += "END " + std::string(c.name) + "\n";
    }
    return src;
}

// Each byte becomes one wide character, which is right only while the test values stay ASCII.
std::wstring widen(const std::string& s) { return std::wstring(s.begin(), s.end()); }
vxlocale::text text_of(const std::string& s) { return {s, widen(s)}; }
// "4;2" as the stored group sizes.
std::string groups(const std::string& s) {
    // For "4;2", stoi reads 4 and stops at the semicolon, then at moves to 2 and stoi reads 2,
    // giving the bytes 4 and 2.
    std::string out;
    for (std::size_t at = 0; at < s.size(); at = s.find(';', at) + 1) {
        out += static_cast<char>(std::stoi(s.substr(at)));
        // Needed to end the loop: after the last number find returns npos, and adding 1 would wrap
        // at back to 0 and start over.
        if (s.find(';', at) == std::string::npos) break;
    }
    return out;
}
int number_of(const char* keyword) {
    // The name is compared as a std::string, because == on two const char pointers would compare
    // addresses.
    return keyword == std::string(not_given) ? -1 : std::stoi(source_values.at(keyword));
}

class RuntimeKeywords : public ::testing::Test {
protected:
    // The source is compiled once and shared by both tests, which only read the result. The
    // directory is held by pointer so that TearDownTestSuite can remove it when the suite ends,
    // and loc_ must not be used after that.
    static void SetUpTestSuite() {
        dir_ = new vxtest::TempDir;
        loc_ = runtime_test::compile(*dir_, source(), "ISO-8859-1");
    }
    static void TearDownTestSuite() { delete dir_; }
    static vxtest::TempDir* dir_;
    static std::string loc_;
};
vxtest::TempDir* RuntimeKeywords::dir_ = nullptr;
std::string RuntimeKeywords::loc_;

TEST_F(RuntimeKeywords, EveryKeywordReadBackByItsRow) {
    // The loop walks the same table that source() was built from, so what is written and what is
    // checked cannot drift apart. The kind of each keyword picks the reader to call.
    for (const vxformat::category_info_t& c : vxformat::categories) {
        if (!c.text) continue;
        const auto values = vxlocale::category_values::open(loc_ + "/" + c.file, c.name);
        EXPECT_EQ(values.codeset_name(), "ISO-8859-1");
        for (const keyword_info_t& k : vxformat::keywords_of(c.id)) {
            SCOPED_TRACE(k.name);
            switch (k.kind) {
            case value_kind::text:
                // The comparison covers both the narrow and the wide form of the text.
                EXPECT_EQ(values.value(k.name), text_of(source_values.at(k.name)));
                break;
            case value_kind::text_array:
                // The count is asserted first, so a list of the wrong length stops the test before
                // its items are read by index.
                ASSERT_EQ(values.count(k.name), k.count);
                for (unsigned i = 0; i < k.count; ++i)
                    EXPECT_EQ(values.value(k.name, i), text_of(item(k, i)));
                break;
            case value_kind::number: EXPECT_EQ(values.number(k.name), number_of(k.name)); break;
            case value_kind::grouping:
                EXPECT_EQ(values.grouping(k.name), groups(source_values.at(k.name)));
                break;
            case value_kind::eras: {
                const auto eras = values.eras();
                ASSERT_EQ(eras.size(), 1u);
                EXPECT_EQ(eras[0].start_year, 2001);
                EXPECT_EQ(eras[0].start_month, 2);
                EXPECT_EQ(eras[0].start_day, 3);
                EXPECT_EQ(eras[0].name, text_of("Era"));
                // The format must come back as written, with its % sequences not expanded.
                EXPECT_EQ(eras[0].format, text_of("%EC%Ey"));
                break;
            }
            case value_kind::alt_digits:
                EXPECT_EQ(values.alt_digits(),
                          (std::vector<vxlocale::text>{text_of("zero"), text_of("one")}));
                break;
            // A new kind used by a text category lands here and fails, instead of being passed
            // over without a check.
            default: ADD_FAILURE() << "a kind of no text category";
            }
        }
    }
    // Another category's keyword, or one of another kind, is refused.
    const auto time = vxlocale::category_values::open(loc_ + "/LC_TIME", "LC_TIME");
    // The three refusals are a keyword of LC_MESSAGES, a list asked for as a number, and index 7
    // where the last weekday is 6.
    EXPECT_THROW(time.value("yesexpr"), vxlocale::error);
    EXPECT_THROW(time.number("abday"), vxlocale::error);
    EXPECT_THROW(time.value("abday", 7), vxlocale::error);
}

// The structs of compiled_locale, field by field against the source.
TEST_F(RuntimeKeywords, ValueStructsHoldEachKeywordsOwnValue) {
    const vxlocale::compiled_locale l(loc_);
    auto t = [](const char* k) { return text_of(source_values.at(k)); };
    auto g = [](const char* k) { return groups(source_values.at(k)); };

    const vxlocale::monetary_values& m = *l.monetary();
    // Index 1 holds the international value and index 0 the local one. The numbers below follow
    // the same layout.
    EXPECT_EQ(m.curr_symbol[1], t("int_curr_symbol"));
    EXPECT_EQ(m.curr_symbol[0], t("currency_symbol"));
    EXPECT_EQ(m.mon_decimal_point, t("mon_decimal_point"));
    EXPECT_EQ(m.mon_thousands_sep, t("mon_thousands_sep"));
    EXPECT_EQ(m.mon_grouping, g("mon_grouping"));
    EXPECT_EQ(m.positive_sign, t("positive_sign"));
    EXPECT_EQ(m.negative_sign, t("negative_sign"));
    // Each row names the local keyword. The international one is formed by putting "int_" in
    // front, so one row checks both elements of a field. The last row gives int_n_sign_posn, which
    // must read as -1 beside the local value 3.
    const std::pair<const int*, const char*> numbers[] = {
        {m.frac_digits, "frac_digits"},       {m.p_cs_precedes, "p_cs_precedes"},
        {m.p_sep_by_space, "p_sep_by_space"}, {m.n_cs_precedes, "n_cs_precedes"},
        {m.n_sep_by_space, "n_sep_by_space"}, {m.p_sign_posn, "p_sign_posn"},
        {m.n_sign_posn, "n_sign_posn"},
    };
    for (const auto& [field, name] : numbers) {
        SCOPED_TRACE(name);
        EXPECT_EQ(field[0], number_of(name));
        EXPECT_EQ(field[1], number_of(("int_" + std::string(name)).c_str()));
    }

    const vxlocale::numeric_values& n = *l.numeric();
    EXPECT_EQ(n.decimal_point, t("decimal_point"));
    EXPECT_EQ(n.thousands_sep, t("thousands_sep"));
    EXPECT_EQ(n.grouping, g("grouping"));
    EXPECT_EQ(n.truename, t("truename"));
    EXPECT_EQ(n.falsename, t("falsename"));

    const vxlocale::time_values& tm = *l.time();
    // These fields are plain arrays, so the number of items to check is taken from the keyword
    // table. Items carry their keyword's name, so two lists swapped in the struct, such as abmon
    // and mon, would show.
    const std::pair<const vxlocale::text*, const char*> lists[] = {
        {tm.abday, "abday"}, {tm.day, "day"}, {tm.abmon, "abmon"}, {tm.mon, "mon"},
        {tm.am_pm, "am_pm"},
    };
    for (const auto& [items, name] : lists) {
        const keyword_info_t& k = *vxformat::find_keyword(name);
        for (unsigned i = 0; i < k.count; ++i) EXPECT_EQ(items[i], text_of(item(k, i))) << name;
    }
    EXPECT_EQ(tm.d_t_fmt, t("d_t_fmt"));
    EXPECT_EQ(tm.d_fmt, t("d_fmt"));
    EXPECT_EQ(tm.t_fmt, t("t_fmt"));
    EXPECT_EQ(tm.t_fmt_ampm, t("t_fmt_ampm"));
    EXPECT_EQ(tm.era_d_t_fmt, t("era_d_t_fmt"));
    EXPECT_EQ(tm.era_d_fmt, t("era_d_fmt"));
    EXPECT_EQ(tm.era_t_fmt, t("era_t_fmt"));
    // Only the sizes are checked here; the contents of the era and the digits are compared in the
    // test above.
    ASSERT_EQ(tm.eras.size(), 1u);
    EXPECT_EQ(tm.alt_digits.size(), 2u);

    const vxlocale::messages_values& msg = *l.messages();
    EXPECT_EQ(msg.yesexpr, t("yesexpr"));
    EXPECT_EQ(msg.noexpr, t("noexpr"));
}

}  // namespace
