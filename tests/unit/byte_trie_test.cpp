// The shared builder of 256-way tables: numbering, keys that begin with
// other keys, leaves without a table yet, keys that only make tables.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "localedef/categories/byte_trie.h"

namespace {

// As the cases below show, a leaf stores a value, a path makes the tables that lead to its key,
// and a stop stores nothing but blocks longer keys.
constexpr unsigned L = byte_trie_t::leaf, S = byte_trie_t::stop, P = byte_trie_t::path;

struct trie_key {
    std::string bytes;
    std::uint32_t value;
    unsigned what;
};

// "n[lo-hi]: b=leaf b>table ..." for every table, "|" between them.
std::string dump(const trie_tables_t& tabs) {
    std::string out;
    for (std::size_t n = 0; n < tabs.size(); ++n) {
        const trie_table_t t = tabs[n];
        // The longest heading just fits: " | ", a 20-digit table number, "[ff-ff]:" and the null
        // byte make 32.
        char buf[32];
        std::snprintf(buf, sizeof buf, "%s%zu[%x-%x]:", n ? " | " : "", n, t.empty() ? 0 : t.lo,
                      t.empty() ? 0 : t.hi());
        out += buf;
        // Entries outside the printed range are read too, so a stray value there would show up in
        // the text.
        for (unsigned b = 0; b < 256; ++b) {
            const std::uint32_t v = t.get(b);
            if (v == __vx_tab_invalid) continue;
            // A link holds the number of the next table in its remaining bits. An end mark is
            // looked for only below the root, because in the root byte 0x00 begins a key of its
            // own.
            if (v & __vx_tab_continue)
                std::snprintf(buf, sizeof buf, " %x>%u", b, v & ~__vx_tab_continue);
            else if (b == 0 && n > 0 && (v & __vx_tab_ends))
                std::snprintf(buf, sizeof buf, " end=%u", v & ~__vx_tab_ends);
            else
                std::snprintf(buf, sizeof buf, " %x=%u", b, v);
            out += buf;
        }
    }
    return out;
}

}  // namespace

// The keys of each case ascend byte by byte, and a table gets its number when it is first needed.
// "\xe4\xb8\x80" thus adds the link e4>3 to the root, b8>4 to table 3 and the value to table 4.
TEST(ByteTrie, TablesFromKeysInOrder) {
    const std::uint32_t none = __vx_tab_invalid;
    struct case_t {
        const char* what;
        std::vector<trie_key> keys;
        // Links count from this number while dump() counts from 0, so with root 5 the first table
        // below the root is printed as 1 but linked as 6.
        unsigned root;
        const char* tables;
        // Counts the leaves accepted, not the entries visible: the key " " with the invalid value
        // prints nothing, yet it counts and makes the run start at 0x20.
        unsigned long leaves;
    } cases[] = {
        {"one table per prefix, numbered depth first",
         {{"A", 0, L | P}, {"\xc3\xa9", 1, L | P}, {"\xc4\x80", 2, L | P},
          {"\xe4\xb8\x80", 3, L | P}},
         0, "0[41-e4]: 41=0 c3>1 c4>2 e4>3 | 1[a9-a9]: a9=1 | 2[80-80]: 80=2 | 3[b8-b8]: b8>4 | "
            "4[80-80]: 80=3",
         4},
        {"numbers from the root's number",
         {{"\xc3\xa9", 1, L | P}},
         5, "0[c3-c3]: c3>6 | 1[a9-a9]: a9=1", 1},
        {"a key that begins with a leaf is passed over, the first of equal keys counts",
         {{"a", 1, L | P}, {"a", 9, L | P}, {"ab", 2, L | P}, {"abc", 3, L | P}, {"b", 4, L | P}},
         0, "0[61-62]: 61=1 62=4", 2},
        {"a leaf value that is no offset still opens the run",
         {{" ", none, L | P}, {"A", 7, L | P}},
         0, "0[20-41]: 41=7", 2},
        {"leaves make no tables",
         {{"ab", 1, L}, {"b", 2, L}},
         0, "0[62-62]: 62=2", 1},
        {"a leaf waits for the path that makes its table",
         {{"ab", 1, L}, {"ac", 2, L | P}},
         0, "0[61-61]: 61>1 | 1[62-63]: 62=1 63=2", 2},
        {"a path blocked by a waiting leaf still makes the tables above it",
         {{"ab", 1, L}, {"abc", 2, P}},
         0, "0[61-61]: 61>1 | 1[62-62]: 62=1", 1},
        {"a path of characters of no leaf",
         {{"ab", 0, P}, {"ac", 3, L}},
         0, "0[61-61]: 61>1 | 1[63-63]: 63=3", 1},
        {"a stop has no entry and blocks what begins with it",
         {{"a", 0, S}, {"ab", 1, L | P}, {"b", 2, L | P}},
         0, "0[62-62]: 62=2", 1},
        {"a stop that is a path keeps the tables above it",
         {{"ab", 0, S | P}, {"abc", 1, L | P}},
         0, "0[61-61]: 61>1 | 1[0-0]:", 0},
        {"no keys: the root alone, empty",
         {{"", 1, L | P}},
         0, "0[0-0]:", 0},
    };
    for (const case_t& c : cases) {
        trie_tables_t tabs;
        byte_trie_t trie(&tabs, c.root);
        for (const trie_key& k : c.keys) trie.add(k.bytes, k.value, k.what);
        // Tables stay open while later keys can still add to them, so the results are read only
        // after finish().
        trie.finish();
        EXPECT_EQ(dump(tabs), c.tables) << c.what;
        EXPECT_EQ(trie.leaves(), c.leaves) << c.what;
        // Counting alone gives the same figures.
        byte_trie_t count(nullptr, c.root);
        // Without a place for tables the builder only counts, and it needs the same keys in the
        // same order to reach the same numbers. The root counts as a table even when no key was
        // stored.
        for (const trie_key& k : c.keys) count.add(k.bytes, k.value, k.what);
        count.finish();
        EXPECT_EQ(count.tables(), tabs.size()) << c.what;
        EXPECT_EQ(count.leaves(), c.leaves) << c.what;
    }
}

// With `extend`, a key that continues a leaf or stop makes the shorter
// key's entry a table whose entry 0x00 marks where it ends; only a longer
// key going on with 0x00 is still passed over.
TEST(ByteTrie, ExtendedKeysGetATableBelowTheShorterOne) {
    struct case_t {
        const char* what;
        // The keys are std::string so that one can contain 0x00. Such a key cannot go below "a",
        // because entry 0x00 of that table is the one that marks where "a" ends.
        std::vector<trie_key> keys;
        // In the first case "d" starts as 64=1. When "dz" arrives, the entry becomes the link 64>1
        // and the value moves to entry 0x00 of table 1, printed as end=1; "dzs" does the same to
        // "dz".
        const char* tables;
        unsigned long leaves;
    } cases[] = {
        {"dz under dzs, and both under a key beside them",
         {{"d", 1, L | P}, {"dz", 2, L | P}, {"dzs", 3, L | P}, {"e", 4, L | P}},
         "0[64-65]: 64>1 65=4 | 1[0-7a]: end=1 7a>2 | 2[0-73]: end=2 73=3", 4},
        {"a one-byte character that begins two-byte ones",
         {{"\x41", 0, L | P}, {"\xc1", 1, L | P}, {"\xc1\x41", 2, L | P}, {"\xc1\x61", 3, L | P}},
         "0[41-c1]: 41=0 c1>1 | 1[0-61]: end=1 41=2 61=3", 4},
        {"a key going on with 0x00 is passed over, a later one extends",
         {{"a", 1, L | P}, {std::string("a\0", 2), 2, L | P}, {"ab", 3, L | P}},
         "0[61-61]: 61>1 | 1[0-62]: end=1 62=3", 2},
        {"a stop leaves entry 0x00 empty",
         {{"a", 0, S | P}, {"ab", 1, L | P}},
         "0[61-61]: 61>1 | 1[62-62]: 62=1", 1},
        {"equal keys still count once",
         {{"a", 1, L | P}, {"a", 9, L | P}, {"ab", 2, L | P}},
         "0[61-61]: 61>1 | 1[0-62]: end=1 62=2", 2},
    };
    for (const case_t& c : cases) {
        trie_tables_t tabs;
        byte_trie_t trie(&tabs, 0, true);
        for (const trie_key& k : c.keys) trie.add(k.bytes, k.value, k.what);
        trie.finish();
        EXPECT_EQ(dump(tabs), c.tables) << c.what;
        EXPECT_EQ(trie.leaves(), c.leaves) << c.what;
        // The count has to include the extra tables that extending makes, so it needs the same
        // flag.
        byte_trie_t count(nullptr, 0, true);
        for (const trie_key& k : c.keys) count.add(k.bytes, k.value, k.what);
        count.finish();
        EXPECT_EQ(count.tables(), tabs.size()) << c.what;
        EXPECT_EQ(count.leaves(), c.leaves) << c.what;
    }
}

TEST(ByteTrie, PassedOverKeyNamesTheKeyItBeginsWith) {
    trie_tables_t tabs;
    byte_trie_t trie(&tabs);
    EXPECT_TRUE(trie.add("ch", 1));
    // A key that is passed over makes add() return false, and blocker() then gives the stored key
    // it begins with. It leaves no trace in the tables, as the dump at the end shows.
    EXPECT_FALSE(trie.add("chs", 2));
    EXPECT_EQ(trie.blocker(), "ch");
    EXPECT_TRUE(trie.add("ci", 3));
    EXPECT_FALSE(trie.add("cia", 4));
    EXPECT_EQ(trie.blocker(), "ci");
    trie.finish();
    EXPECT_EQ(dump(tabs), "0[63-63]: 63>1 | 1[68-69]: 68=1 69=3");
}

TEST(ByteTrie, DeepKeysAndReuseOfOpenTables) {
    // Each depth's open table is reused: entries of a finished table must
    // not leak into the next one at that depth.
    trie_tables_t tabs;
    byte_trie_t trie(&tabs);
    trie.add("aaaa", 1);
    trie.add("aab", 2);
    trie.add("ab", 3);
    // From here on, tables are opened at depths used before. Table 4 would show a stray 62=3 left
    // from table 1, and table 5 a stray 62=2 from table 2, if the old entries were not cleared.
    trie.add("baaa", 4);
    trie.add("bac", 5);
    trie.add("bc", 6);
    trie.finish();
    EXPECT_EQ(dump(tabs),
              "0[61-62]: 61>1 62>4 | 1[61-62]: 61>2 62=3 | 2[61-62]: 61>3 62=2 | 3[61-61]: 61=1"
              " | 4[61-63]: 61>5 63=6 | 5[61-63]: 61>6 63=5 | 6[61-61]: 61=4");
}
