// Values with characters the map lacks (the locale's transliteration
// stands in, or the one character is left out) and UTF-8 text in a source
// compiled with a map of another code set.
#include "tests/unit/ctype_support.h"

using namespace ctype_test;

namespace {

// The transliteration of the tests, in an LC_CTYPE section of its own.
const char* const kCtype =
    "LC_CTYPE\ntranslit_start\n"
    "<U20AC> \"<U0045><U0055><U0052>\"\n"
    "<U2019> <U0027>\n"
    "<U202F> <U00A0>\n"
    "<U0301> \"\"\n"
    "<U2030> \"<U2031>\";\"%o\"\n"  // the first replacement the map lacks
    "translit_end\nEND LC_CTYPE\n";

struct ValueCase {
    const char* what;
    const char* value;   // the value of currency_symbol as written
    const char* narrow;  // the stored forms
    const wchar_t* wide;
};

}  // namespace

// Whether LC_CTYPE comes before or after the section, the value is the same.
TEST(ValueTranslit, MissingCharactersTakeTheirTransliteration) {
    const ValueCase cases[] = {
        {"a rule", "\"<U20AC>\"", "EUR", L"EUR"},
        {"inside other text", "\"d<U2019>abr.\"", "d'abr.", L"d'abr."},
        {"a rule whose replacement is a character of the map", "\"<U202F>\"", "\xa0", L"\u00a0"},
        {"an empty replacement deletes", "\"a<U0301>b\"", "ab", L"ab"},
        {"the first replacement the map can encode", "\"<U2030>\"", "%o", L"%o"},
        {"UTF-8 text with a missing character", "\"\xe2\x82\xac \xc3\xa4\"", "EUR \xe4",
         L"EUR \u00e4"},
    };
    for (bool ctype_first : {true, false}) {
        for (const ValueCase& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (ctype_first ? ", LC_CTYPE first" : ", LC_CTYPE last"));
            const std::string mon =
                std::string("LC_MONETARY\ncurrency_symbol ") + c.value + "\nEND LC_MONETARY\n";
            Compiled cp(ctype_first ? kCtype + mon : mon + kCtype, latin1_map());
            EXPECT_EQ(stderr_of([&] { cp.process(); }), "");
            EXPECT_EQ(cp.def->monetary.values.text("currency_symbol").narrow, c.narrow);
            EXPECT_EQ(cp.def->monetary.values.text("currency_symbol").wide, c.wide);
        }
    }
}

// With no rule, default_missing stands in; without it the one character is
// left out, with warning 715 naming it, and the rest of the value stays.
TEST(ValueTranslit, DefaultMissingThenLeftOut) {
    const std::string value = "LC_NUMERIC\nthousands_sep \"x<U2022>y\"\nEND LC_NUMERIC\n";
    {
        Compiled c(value + "LC_CTYPE\ntranslit_start\ndefault_missing <U003F>\ntranslit_end\n"
                           "END LC_CTYPE\n",
                   latin1_map());
        EXPECT_EQ(stderr_of([&] { c.process(); }), "");
        EXPECT_EQ(c.def->numeric.values.text("thousands_sep").narrow, "x?y");
        EXPECT_EQ(c.def->numeric.values.text("thousands_sep").wide, L"x?y");
    }
    {
        Compiled c(value, latin1_map());
        const std::string err = stderr_of([&] { c.process(); });
        EXPECT_EQ(err, c.dir.file("src") +
                           ":2: Warning 715: character <U2022> is not in the character map and has "
                           "no transliteration: left out of the value of thousands_sep\n"
                           "\t\tthousands_sep \"x<U2022>y\"\n\t\t              ^^^^^^^^^^^\n");
        EXPECT_FALSE(c.def->warnings_issued);
        EXPECT_EQ(c.def->numeric.values.text("thousands_sep").narrow, "xy");
        EXPECT_EQ(c.def->numeric.values.text("thousands_sep").wide, L"xy");
    }
}

// List elements, eras and alternative digits keep their places; a later
// statement replaces a value still waiting; a copied LC_CTYPE's rules count.
TEST(ValueTranslit, ListsErasAndLaterStatements) {
    Compiled c("LC_TIME\n"
               "abmon \"a\";\"d<U2019>ag\";\"c\";\"d\";\"e\";\"f\";\"g\";\"h\";\"i\";\"j\";\"k\";\"l\"\n"
               "era \"+:1:2000/01/01:+*:<U20AC>:%EC\";\"+:2:1990/01/01:1999/12/31:B:%EC\"\n"
               "alt_digits \"0\";\"<U2019>\"\n"
               "d_fmt \"<U20AC>\"\nd_fmt \"%d\"\n"
               "END LC_TIME\n"
               "LC_CTYPE\ncopy \"other\"\nEND LC_CTYPE\n",
               latin1_map());
    c.add_file("other", kCtype);
    EXPECT_EQ(stderr_of([&] { c.process(); }), "");
    EXPECT_EQ(c.def->time.values.text("abmon", 1).narrow, "d'ag");
    EXPECT_EQ(c.def->time.values.text("abmon", 1).wide, L"d'ag");
    EXPECT_EQ(c.def->time.values.text("abmon", 2).narrow, "c");
    ASSERT_EQ(c.def->time.eras.size(), 2u);
    EXPECT_EQ(c.def->time.eras[0].name, "EUR");
    EXPECT_EQ(c.def->time.eras[0].wname, L"EUR");
    EXPECT_EQ(c.def->time.eras[0].era.offset, 1);
    EXPECT_EQ(c.def->time.eras[0].era.year[0], 2000);
    EXPECT_EQ(c.def->time.eras[1].name, "B");
    ASSERT_EQ(c.def->time.alt_digits.size(), 2u);
    EXPECT_EQ(c.def->time.alt_digits[1].n, "'");
    EXPECT_EQ(c.def->time.values.text("d_fmt").narrow, "%d");
}

// Bytes that are well-formed UTF-8 with a sequence of several bytes are
// text; any other bytes, and all bytes under a UTF-8 map, are the map's.
TEST(ValueTranslit, Utf8TextInASource) {
    struct Case {
        const char* what;
        const char* value;
        const char* latin1;  // stored under the Latin-1 map
        const char* utf8;    // under the UTF-8 map
    } cases[] = {
        {"UTF-8 text", "\"M\xc3\xa4r\"", "M\xe4r", "M\xc3\xa4r"},
        {"beside a name", "\"<U00E4>\xc3\xa4\"", "\xe4\xe4", "\xc3\xa4\xc3\xa4"},
        {"bytes of the map's own encoding", "\"M\xe4r\"", "M\xe4r", "M\xe4r"},
        {"UTF-8 beside a byte that is not", "\"\xc3\xa4\xe4\"", "\xc3\xa4\xe4", "\xc3\xa4\xe4"},
        {"an overlong form is no UTF-8", "\"\xc1\xa1\"", "\xc1\xa1", "\xc1\xa1"},
        {"byte constants are bytes", "\"\\xc3\\xa4\"", "\xc3\xa4", "\xc3\xa4"},
        {"ASCII", "\"abc\"", "abc", "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string src = std::string("LC_TIME\nd_fmt ") + c.value + "\nEND LC_TIME\n";
        Compiled l(src, latin1_map());
        stderr_of([&] { l.process(); });
        EXPECT_EQ(l.def->time.values.text("d_fmt").narrow, c.latin1);
        Compiled u(src, utf8_map(), true);
        stderr_of([&] { u.process(); });
        EXPECT_EQ(u.def->time.values.text("d_fmt").narrow, c.utf8);
    }
}
