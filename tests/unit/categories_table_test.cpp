// The category and keyword table: the layout facts every reader of it relies on.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "format/categories.h"
#include "format/records.h"

using namespace vxformat;

namespace {

std::size_t record_size(const keyword_info_t& k) {
    if (k.part == record_part::punct) return sizeof(__vx_punct_t);
    switch (k.category) {
    case category_id::numeric: return sizeof(__vx_num_t);
    case category_id::monetary: return sizeof(__vx_mon_t);
    case category_id::time: return sizeof(__vx_time_t);
    case category_id::messages: return sizeof(__vx_messages_t);
    default: return 0;
    }
}

// Bytes the field takes in its record.
std::size_t field_size(const keyword_info_t& k) {
    switch (k.kind) {
    case value_kind::text: return 2 * sizeof(std::uint32_t);
    case value_kind::text_array: return 2 * sizeof(std::uint32_t) * k.count;
    case value_kind::number: return 1;
    default: return sizeof(std::uint32_t);
    }
}

}  // namespace

TEST(CategoriesTable, CategoriesInIdOrderAndFoundByName) {
    for (std::size_t i = 0; i < category_count; ++i) {
        EXPECT_EQ(static_cast<std::size_t>(categories[i].id), i);
        EXPECT_EQ(find_category(categories[i].name), &categories[i]);
        EXPECT_EQ(&category(categories[i].id), &categories[i]);
    }
    EXPECT_EQ(find_category("LC_ALL"), nullptr);
    EXPECT_EQ(find_category(""), nullptr);
}

TEST(CategoriesTable, KeywordsGroupedByCategoryAndUnique) {
    std::set<std::string> names;
    for (std::size_t i = 0; i < keyword_count; ++i) {
        EXPECT_TRUE(names.insert(keywords[i].name).second) << keywords[i].name;
        if (i > 0) {
            EXPECT_LE(keywords[i - 1].category, keywords[i].category) << keywords[i].name;
        }
        EXPECT_EQ(find_keyword(keywords[i].name), &keywords[i]);
    }
    std::size_t covered = 0;
    for (const category_info_t& c : categories)
        for (const keyword_info_t& k : keywords_of(c.id)) {
            EXPECT_EQ(k.category, c.id) << k.name;
            ++covered;
        }
    EXPECT_EQ(covered, keyword_count);
    EXPECT_EQ(find_keyword("LC_TIME"), nullptr);
}

// A text category's field lies inside its record; no two fields overlap.
TEST(CategoriesTable, TextFieldsInsideTheirRecordsAndDisjoint) {
    for (const category_info_t& c : categories) {
        if (!c.text) continue;
        std::set<std::pair<int, std::size_t>> bytes;
        for (const keyword_info_t& k : keywords_of(c.id)) {
            ASSERT_NE(k.part, record_part::none) << k.name;
            EXPECT_LE(k.field + field_size(k), record_size(k)) << k.name;
            for (std::size_t b = 0; b < field_size(k); ++b)
                EXPECT_TRUE(bytes.insert({static_cast<int>(k.part), k.field + b}).second)
                    << k.name << " overlaps another field";
            if (k.kind == value_kind::number) {
                EXPECT_GT(k.max, 0) << k.name;
            }
        }
    }
}

// The C value of a list holds one item per text of the list; only texts
// and lists have one.
TEST(CategoriesTable, CValuesFitTheirKind) {
    for (std::size_t i = 0; i < keyword_count; ++i) {
        const keyword_info_t& k = keywords[i];
        if (!k.c_value) continue;
        ASSERT_TRUE(k.kind == value_kind::text || k.kind == value_kind::text_array) << k.name;
        std::size_t items = 1;
        for (const char* p = k.c_value; *p; ++p) items += *p == ';';
        EXPECT_EQ(items, k.count) << k.name;
    }
}
