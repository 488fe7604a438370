// Values by wide character: slots given up front, characters without a slot
// added in any order, and what an ordered map would give for each.
#include "localedef/categories/char_map.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// Applies the same steps to the map and to a std::map and compares the
// walks, the lookups and the addresses handed out before.
TEST(CharMap, ReadsLikeAnOrderedMap) {
    struct Case {
        const char* what;
        std::vector<wchar_t> keys;   // key_by() these (ascending)
        std::vector<wchar_t> first;  // operator[] in this order
        bool compact;                // compact() after `first`
        std::vector<wchar_t> later;  // operator[] afterwards
        bool near = false;           // near() instead, with one position
    } cases[] = {
        {"slots, some held", {1, 5, 9, 300}, {9, 1}, false, {5, 9}},
        {"slots compacted, later characters around and between",
         {10, 20, 30}, {20, 10, 30}, true, {-4, 15, 35, 25, 20}},
        {"no slots: any order, twice", {}, {10, 5, 30, 30, 7}, false, {6, 31, 5}},
        {"no slots, many (the index grows)", {}, {}, false, {}},
        {"compacted to nothing", {2, 4}, {}, true, {4, 3}},
        {"near: ascending, gaps, a step back and keys without a slot",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 50}, {3}, false, {1, 2, 3, 7, 8, 10, 4, 11, 50, 60}, true},
    };
    cases[3].first.clear();
    for (wchar_t wc = 0; wc < 300; ++wc) cases[3].first.push_back((wc * 7919) % 301);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        char_map<int> m;
        std::map<wchar_t, int> want;
        std::vector<std::pair<wchar_t, int>> keys;
        for (wchar_t wc : c.keys) keys.emplace_back(wc, 0);
        m.key_by(keys);
        EXPECT_TRUE(m.empty());
        for (wchar_t wc : c.first) {
            m[wc] += int(wc) * 2;
            want[wc] += int(wc) * 2;
        }
        if (c.compact) m.compact();
        std::map<wchar_t, int*> kept;
        for (auto& [wc, v] : m) kept[wc] = &v;
        std::size_t pos = 0;
        for (wchar_t wc : c.later) {
            (c.near ? m.near(wc, pos) : m[wc]) += 1;
            want[wc] += 1;
        }
        std::vector<std::pair<wchar_t, int>> walk, expected(want.begin(), want.end());
        for (const auto& [wc, v] : m) walk.emplace_back(wc, v);
        EXPECT_EQ(walk, expected);
        EXPECT_EQ(m.size(), want.size());
        for (wchar_t wc = -5; wc < 320; ++wc) {
            const auto it = m.find(wc);
            ASSERT_EQ(it != m.end(), want.count(wc) == 1) << int(wc);
            EXPECT_EQ(m.count(wc), want.count(wc)) << int(wc);
            if (it != m.end()) {
                EXPECT_EQ(it->first, wc);
                EXPECT_EQ(it->second, want.at(wc)) << int(wc);
            }
        }
        // Values handed out before later additions are still the values.
        for (const auto& [wc, p] : kept) EXPECT_EQ(&m[wc], p) << int(wc);
        EXPECT_THROW(m.at(1000), std::out_of_range);
        m.clear();
        EXPECT_TRUE(m.empty());
        EXPECT_EQ(m.begin(), m.end());
        EXPECT_EQ(m.find(c.first.empty() ? 1 : c.first.front()), m.end());
    }
}

}  // namespace
