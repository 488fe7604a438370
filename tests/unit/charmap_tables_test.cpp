// The character map's tables held against ordered maps built from the same
// characters (the first definition of a key wins): lookups, order, bounds,
// ranks and stepping, for names of every form and keys in any order.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "localedef/charmap/charmap_tables.h"

namespace {

// One character definition as both sides receive it: name, encoding, wide value and UCS-4 value. A
// vector of these stands for a character map in file order, and that order decides which
// definition of a repeated key is kept.
struct char_t {
    std::string name;
    std::string bytes;
    wchar_t wc;
    wchar_t ucs;
};

struct tables_t {
    charmap_entries_t entries;
    charmap_table<charmap_fields::name, charmap_fields::wc> w{&entries};
    charmap_table<charmap_fields::name, charmap_fields::byte> n{&entries};
    charmap_table<charmap_fields::bytes, charmap_fields::wc> mb{&entries};
    charmap_table<charmap_fields::wc, charmap_fields::name> rw{&entries};
    charmap_table<charmap_fields::ucs, charmap_fields::name> rucs{&entries};

    explicit tables_t(const std::vector<char_t>& chars) {
        for (const char_t& c : chars) entries.push_back(c.name, c.bytes, c.wc, c.ucs);
        auto all = [](const charmap_entry_t&) { return true; };
        w.rebuild(all);
        // A filter by entry number, as the map reader gives one.
        n.rebuild([this](std::size_t i) { return entries[i].bytes_size() == 1; });
        mb.rebuild(all);
        rw.rebuild(all);
        rucs.rebuild(all);
    }
};

// Every lookup of `table` agrees with `ref`, for its keys and for `absent`.
template <class Table, class Ref, class Key>
void expect_like(const Table& table, const Ref& ref, const std::vector<Key>& absent,
                 const char* what) {
    SCOPED_TRACE(what);
    // The walk below advances both sides in step, so different sizes would make its results
    // meaningless. The assertion leaves this function alone; check() still goes on to the next
    // table.
    ASSERT_EQ(table.size(), ref.size());
    auto it = table.begin();
    std::size_t place = 0;
    for (const auto& [k, v] : ref) {
        // Stops before the end iterator is dereferenced.
        ASSERT_NE(it, table.end());
        EXPECT_EQ(Key(it->first), k);
        EXPECT_EQ(it->second, v);
        EXPECT_EQ(table.at(k), v);
        // The rank is the zero-based place in key order: the least key has rank 0 and the last one
        // size() - 1.
        EXPECT_EQ(table.rank(k), place);
        // An iterator found by key steps like one from the walk.
        auto found = table.find(k);
        EXPECT_EQ(found, it);
        auto next = found;
        ++next;
        auto walk_next = it;
        ++walk_next;
        EXPECT_EQ(next, walk_next);
        // The first key has no predecessor, and stepping back from begin() is undefined for the
        // std::map as well.
        if (place > 0) {
            auto before = table.find(k);
            --before;
            EXPECT_EQ(Key(before->first), std::prev(ref.find(k))->first);
        }
        ++it;
        ++place;
    }
    EXPECT_EQ(it, table.end());
    // These keys are mostly near misses, yet some are in the table, so the expected count comes
    // from `ref` and is not assumed to be zero. With wide values 5 and 6 both defined, 5 + 1 is
    // such a key.
    for (const Key& k : absent) {
        EXPECT_EQ(table.count(k), ref.count(k)) << ::testing::PrintToString(k);
        // A bound is the same place: the same key, or the end.
        auto same_place = [&](auto got, auto want) {
            // The end of `ref` has no key to compare, so this case is matched against the table's
            // own end.
            if (want == ref.end())
                EXPECT_EQ(got, table.end());
            else
                EXPECT_EQ(Key(got->first), want->first);
        };
        same_place(table.lower_bound(k), ref.lower_bound(k));
        same_place(table.upper_bound(k), ref.upper_bound(k));
    }
}

// Builds the reference maps and compares each table with its own. emplace() leaves an existing key
// alone, which gives the first-definition rule: <U0041> defined as 0x41 and then as 0x99 stays
// 0x41.
void check(const std::vector<char_t>& chars) {
    tables_t t(chars);
    std::map<std::string, wchar_t> w;
    std::map<std::string, unsigned char> n;
    // std::string compares its chars as unsigned bytes, so this map expects "\x7f" before "\x80"
    // even where plain char is signed.
    std::map<std::string, wchar_t> mb;
    std::map<wchar_t, std::string> rw, rucs;
    for (const char_t& c : chars) {
        w.emplace(c.name, c.wc);
        // Without the cast a signed char would turn "\x80" into -128 instead of 128.
        if (c.bytes.size() == 1) n.emplace(c.name, static_cast<unsigned char>(c.bytes[0]));
        mb.emplace(c.bytes, c.wc);
        rw.emplace(c.wc, c.name);
        rucs.emplace(c.ucs, c.name);
    }
    std::vector<std::string> names = {"", "<", "<U>", "<U0041", "<U00410>", "<U0000>",
                                      "<U00110000>", "<UFFFF>", "<U0010FFFF>", "<zzz>", "~"};
    std::vector<std::string> encodings = {"", std::string(1, '\0'), "\x7f", "\xff\xff"};
    std::vector<wchar_t> values = {-1, 0, 0x7F, 0x10FFFF, 0x7FFFFFFF};
    for (const char_t& c : chars) {
        names.push_back(c.name);
        // The key with one more letter sorts after the key itself, so a lookup that compared just
        // a prefix would wrongly find it.
        names.push_back(c.name + "x");
        // An encoding followed by a zero byte is the very next string in byte order, the tightest
        // test of both bounds.
        encodings.push_back(c.bytes + '\0');
        values.push_back(c.wc + 1);
    }
    expect_like(t.w, w, names, "names");
    expect_like(t.n, n, names, "one-byte names");
    expect_like(t.mb, mb, encodings, "encodings");
    expect_like(t.rw, rw, values, "wide values");
    expect_like(t.rucs, rucs, values, "UCS-4 values");
}

// `digits` is a least width, so a larger value is not cut: 0x41 gives <U0041> with 4 and
// <U00000041> with 8. `lower` affects the hex digits and leaves the U as it is.
std::string hex_name(unsigned v, int digits, bool lower = false) {
    char buf[16];
    std::snprintf(buf, sizeof buf, lower ? "<U%0*x>" : "<U%0*X>", digits, v);
    return buf;
}

TEST(CharmapTables, AgreeWithOrderedMaps) {
    // Names of code points in both widths (also of the same value), others
    // that only look like them, duplicates of names, encodings and values.
    std::vector<char_t> chars = {
        {"<U0041>", "A", 0x41, 0x41},
        {"<U00000041>", "\x80", 0x41, 0x42},
        {"<U0041>", "B", 0x99, 0x99},
        {"<u0042>", "C", 0x43, 0x43},
        {"<U00e9>", "\xc3\xa9", 0xE9, 0xE9},
        {"<U00E9>", "\xc3\xa9", 0xE8, 0xE9},
        {"<U00110000>", "\xf4\x90\x80\x80", 0x110000, 0x110000},
        {"<U0010FFFF>", "\xf4\x8f\xbf\xbf", 0x10FFFF, 0x10FFFF},
        {"<U12345>", "\x81", 5, 5},
        {"<UG041>", "\x82", 6, 6},
        {"<space>", " ", 0x20, 0x20},
        {"<space>", "\x83", 0x21, 0x21},
        {std::string(40000, 'n'), "\x84", 7, 7},
        {std::string(254, 'a'), "\x86\x01", 8, 8},
        {std::string(255, 'b'), "\x87\x02\x03", 9, 9},
        {"<NUL>", std::string(1, '\0'), 0, 0},
        {"<neg>", "\x85", -5, -5},
    };
    // A repeat in one field need not be one in another: the second <U0041> loses in the name
    // tables, but its value 0x99 and encoding "B" are new keys elsewhere.
    check(chars);
}

TEST(CharmapTables, KeysInOrderInRunsOrScattered) {
    // In order (no list kept), in a few ascending runs (merged), and
    // shuffled (sorted), each with a share of repeated keys.
    std::mt19937 rng(18);
    for (int shape = 0; shape < 3; ++shape) {
        std::vector<char_t> chars;
        for (unsigned v = 0; v < 3000; ++v) {
            // Shape 1 yields five ascending runs of 600, each below the one before: v = 0 gives
            // 0x40000, v = 600 gives 0x30000 and v = 2400 gives 0. The other shapes start from
            // multiples of 7, which leave gaps between keys.
            const unsigned cp = shape == 1 ? (4 - v / 600) * 0x10000 + v % 600 : v * 7;
            // Mixing widths makes name order differ from value order: 7 becomes <U0007> and 21
            // becomes <U00000015>, which sorts first.
            const int digits = cp > 0xFFFF ? 8 : (v % 3 ? 4 : 8);
            // The mask keeps six bits, so in shape 1 the values from 0x40000 get the same
            // encodings as those from 0. The first and last runs thus repeat 600 encodings, and
            // the first run's wide values must win.
            std::string bytes = {static_cast<char>(0xC0 | (cp >> 12 & 0x3F)),
                                 static_cast<char>(cp >> 6 & 0xFF), static_cast<char>(cp & 0xFF)};
            // Flipping the lowest bit keeps the UCS-4 value apart from the wide value, so a table
            // keyed by the wrong field would fail.
            chars.push_back({hex_name(cp, digits, v % 11 == 0), bytes, static_cast<wchar_t>(cp),
                             static_cast<wchar_t>(cp ^ 1)});
        }
        if (shape == 2) std::shuffle(chars.begin(), chars.end(), rng);
        SCOPED_TRACE(shape);
        check(chars);
        // Whole definitions are copied to the end, so name, encoding and both values repeat
        // together, far from their first place.
        for (unsigned i = 0; i < 300; ++i) chars.push_back(chars[rng() % chars.size()]);
        check(chars);
    }
}

// A table that was never rebuilt has to answer like an empty one. The last call covers the other
// case, a rebuild over no entries.
TEST(CharmapTables, EmptyAndUnbuilt) {
    charmap_entries_t entries;
    charmap_table<charmap_fields::name, charmap_fields::wc> never(&entries);
    EXPECT_TRUE(never.empty());
    EXPECT_EQ(never.find("<U0041>"), never.end());
    EXPECT_EQ(never.begin(), never.end());
    check({});
}

}  // namespace
