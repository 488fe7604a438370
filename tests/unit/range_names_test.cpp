// Ranges of symbolic names: reading a name's digits, forming the names of a
// range and recognising them, and the walk over a table sorted by name.
#include "localedef/charmap/range_names.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(RangeNames, DigitsStartAtTheFirstDigitOfTheBase) {
    struct Case {
        const char* name;
        int base;
        std::size_t begin, width;
        unsigned long long value;
        bool overflow;
    } cases[] = {
        {"<U00C0>", 16, 2, 4, 0xC0, false},
        {"<U00C0>", 10, 2, 2, 0, false},  // the C ends the decimal digits
        {"<abc01>", 16, 1, 5, 0xABC01, false},
        {"<abc01>", 10, 4, 2, 1, false},
        {"<j0101>", 10, 2, 4, 101, false},
        {"<U00e0x>", 16, 2, 4, 0xE0, false},  // lower case counts here
        {"<a>", 10, 3, 0, 0, false},
        {"", 16, 0, 0, 0, false},
        {"<UFFFFFFFFFFFFFFFF>", 16, 2, 16, ULLONG_MAX, false},
        {"<U00000000000000000001>", 16, 2, 20, 1, false},  // zeros are no overflow
        {"<U10000000000000000>", 16, 2, 17, ULLONG_MAX, true},
        {"<d18446744073709551616>", 10, 2, 20, ULLONG_MAX, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " base " + std::to_string(c.base));
        const name_digits_t d = find_name_digits(c.name, c.base);
        EXPECT_EQ(d.begin, c.begin);
        EXPECT_EQ(d.width, c.width);
        EXPECT_EQ(d.value, c.value);
        EXPECT_EQ(d.overflow, c.overflow);
    }
}

TEST(RangeNames, FormsNamesAndReadsBackOnlyItsOwn) {
    const name_form_t hex("<U", 4, ">", 16), dec("<j", 4, ">", 10), bare("", 2, "_x", 16);
    EXPECT_EQ(hex.name(0xE1), "<U00E1>");
    EXPECT_EQ(hex.name(0x1F600), "<U1F600>");  // wider than the field: not cut
    EXPECT_EQ(dec.name(7), "<j0007>");
    EXPECT_EQ(bare.name(0xAB), "AB_x");
    EXPECT_EQ(name_form_t("<U", 0, ">", 16).name(0), "<U0>");
    EXPECT_EQ(name_form_t("<x", 20, ">", 16).name(ULLONG_MAX), "<x0000FFFFFFFFFFFFFFFF>");

    struct Case {
        name_form_t form;
        const char* name;
        bool is_one;
        unsigned long long number;
    } cases[] = {
        {hex, "<U00E1>", true, 0xE1},
        {hex, "<U00e1>", false, 0},   // lower case is another name
        {hex, "<U0E1>", false, 0},    // another width
        {hex, "<V00E1>", false, 0},   // another prefix
        {hex, "<U00E1x", false, 0},   // another suffix
        {hex, "<U00G1>", false, 0},
        {dec, "<j0101>", true, 101},
        {dec, "<j01A1>", false, 0},   // not a decimal digit
        {bare, "FF_x", true, 0xFF},
        {name_form_t("<x", 16, ">", 16), "<xFFFFFFFFFFFFFFFF>", true, ULLONG_MAX},
        {name_form_t("<x", 17, ">", 16), "<x10000000000000000>", false, 0},
        {name_form_t("<x", 17, ">", 16), "<x0FFFFFFFFFFFFFFFF>", true, ULLONG_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unsigned long long n = 0;
        EXPECT_EQ(c.form.number_of(c.name, n), c.is_one);
        if (c.is_one) {
            EXPECT_EQ(n, c.number);
        }
    }
}

// Stepping a name in place gives the name of the next number, across
// carries and past the field's width.
TEST(RangeNames, StepMakesTheNextName) {
    const struct {
        name_form_t form;
        unsigned long long from, to;
    } walks[] = {
        {name_form_t("<U", 4, ">", 16), 0xFFF0, 0x10010},
        {name_form_t("<U", 4, ">", 16), 0x00F8, 0x0102},
        {name_form_t("<j", 2, ">", 10), 95, 1005},
        {name_form_t("", 0, "_x", 16), 0, 0x110},
        {name_form_t("<x", 1, ">", 16), ULLONG_MAX - 20, ULLONG_MAX},
    };
    for (const auto& w : walks) {
        std::string name = w.form.name(w.from);
        for (unsigned long long n = w.from + 1;; ++n) {
            w.form.step(name, n);
            ASSERT_EQ(name, w.form.name(n));
            if (n == w.to) break;
        }
    }
}

TEST(RangeNames, CodePointNames) {
    struct Case {
        const char* name;
        unsigned long long cp;
        bool is_its_name;
    } cases[] = {
        {"<U0041>", 0x41, true},       {"<U0041>", 0x42, false},
        {"<U0041>", 0x10041, false},   {"<U00000041>", 0x41, false},
        {"<UFFFF>", 0xFFFF, true},     {"<U00010000>", 0x10000, true},
        {"<U10000>", 0x10000, false},  {"<U00e0>", 0xE0, false},
        {"<u00E0>", 0xE0, false},      {"<U00E0", 0xE0, false},
        {"<UFFFFFFFF>", 0xFFFFFFFF, true}, {"<U100000000>", 0x100000000, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(names_code_point(c.name, c.cp), c.is_its_name) << c.name << " " << c.cp;
}

// A walk reads the table's names between the ends, in order, and passes
// over names of other forms between them; the numbers in between that name
// nothing cost nothing, however many there are.
TEST(RangeNames, WalkReadsOnlyTheTablesNamesBetweenTheEnds) {
    const std::map<std::string, int> table = {
        {"<U0040>", 0},  {"<U0041>", 1}, {"<U0041x>", 2}, {"<U00410>", 3}, {"<U0042>", 4},
        {"<U0043>", 5},  {"<U004A>", 6}, {"<U004a>", 7},  {"<U0050>", 8},  {"<u0045>", 9},
        {"<UFFFF>", 10}, {"<V0045>", 11},
    };
    auto walk = [&](const name_form_t& form, unsigned long long lo, unsigned long long hi) {
        std::vector<std::pair<unsigned long long, int>> got;
        form.for_each_entry(table, lo, hi, [&](unsigned long long n, const std::string& name, int v) {
            EXPECT_EQ(form.name(n), name);
            got.emplace_back(n, v);
        });
        return got;
    };
    using got_t = std::vector<std::pair<unsigned long long, int>>;
    const name_form_t hex("<U", 4, ">", 16);
    EXPECT_EQ(walk(hex, 0x41, 0x4A), (got_t{{0x41, 1}, {0x42, 4}, {0x43, 5}, {0x4A, 6}}));
    EXPECT_EQ(walk(hex, 0x44, 0x49), got_t{});
    EXPECT_EQ(walk(hex, 0x50, 0x40), got_t{});  // reversed: nothing
    EXPECT_EQ(walk(hex, 0, 0xFFFF).size(), 7u);
    EXPECT_EQ(walk(name_form_t("<U", 5, ">", 16), 0, 0xFFFFF), (got_t{{0x410, 3}}));
    // 2^40 numbers between two names a few entries apart.
    const name_form_t wide("<U", 12, ">", 16);
    EXPECT_EQ(walk(wide, 0, 0xFFFFFFFFFF), got_t{});
}

}  // namespace
