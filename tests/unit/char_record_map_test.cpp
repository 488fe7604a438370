// Records by wide character: the array filled in order, characters added
// out of order or later, and what an ordered map would give for each.
#include "localedef/categories/char_record_map.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// Applies the same steps to the map and to a std::map and compares the
// walks, the lookups and the addresses handed out before.
TEST(CharRecordMap, ReadsLikeAnOrderedMap) {
    struct Case {
        const char* what;
        std::vector<wchar_t> filled;  // add() in this order, after reserve()
        std::vector<wchar_t> later;   // operator[] afterwards
    } cases[] = {
        {"in order", {1, 5, 9, 300}, {5, 9}},
        {"later characters around and between", {10, 20, 30}, {-4, 15, 35, 25, 20}},
        {"out of order while filling", {10, 5, 30, 30, 7}, {6, 31}},
        {"empty", {}, {3, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        char_record_map<int> m;
        std::map<wchar_t, int> want;
        m.reserve(c.filled.size());
        for (wchar_t wc : c.filled) {
            m.add(wc, int(wc) * 2);
            want.try_emplace(wc, int(wc) * 2);
        }
        std::map<wchar_t, int*> kept;
        for (auto& [wc, v] : m) kept[wc] = &v;
        for (wchar_t wc : c.later) {
            m[wc] += 1;
            want[wc] += 1;
        }
        std::vector<std::pair<wchar_t, int>> walk, expected(want.begin(), want.end());
        for (const auto& [wc, v] : m) walk.emplace_back(wc, v);
        EXPECT_EQ(walk, expected);
        EXPECT_EQ(m.size(), want.size());
        for (wchar_t wc = -5; wc < 320; ++wc) {
            const auto it = m.find(wc);
            ASSERT_EQ(it != m.end(), want.count(wc) == 1) << int(wc);
            if (it != m.end()) {
                EXPECT_EQ(it->second, want.at(wc)) << int(wc);
            }
        }
        // Records handed out before later additions are still the records.
        for (const auto& [wc, p] : kept) EXPECT_EQ(&m[wc], p) << int(wc);
        EXPECT_THROW(m.at(1000), std::out_of_range);
        m.clear();
        EXPECT_TRUE(m.empty());
        EXPECT_EQ(m.begin(), m.end());
    }
}

}  // namespace
