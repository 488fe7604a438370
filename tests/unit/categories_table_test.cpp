// The category and keyword table: the layout facts every reader of it relies on.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "format/categories.h"
#include "format/text_records.h"
#include "format/records.h"

using namespace vxformat;

namespace {

std::size_t record_size(const keyword_info_t& k) { return record_size(k.category, k.part); }

// Bytes the field takes in its record.
std::size_t field_size(const keyword_info_t& k) {
    switch (k.kind) {
    case value_kind::text: return 2 * sizeof(std::uint32_t);
    case value_kind::text_array: return 2 * sizeof(std::uint32_t) * k.count;
    case value_kind::number: return 1;
    case value_kind::int32_list: return sizeof(std::int32_t) * k.count;
    case value_kind::category_list: return 2 * sizeof(std::uint32_t);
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
            // A name only the query answers reads part of a statement's field.
            if (!k.statement) continue;
            for (std::size_t b = 0; b < field_size(k); ++b)
                EXPECT_TRUE(bytes.insert({static_cast<int>(k.part), k.field + b}).second)
                    << k.name << " overlaps another field";
            if (k.kind == value_kind::number) {
                EXPECT_GT(k.max, 0) << k.name;
            }
            if (k.kind == value_kind::int32 || k.kind == value_kind::int32_list) {
                EXPECT_LT(k.low, k.high) << k.name;
                EXPECT_GE(k.low, 0) << k.name << ": -1 is \"not given\"";
            }
        }
    }
}

// The later keywords: the query-only names lie inside the statement they are
// part of; a fallback is a keyword of the same category with the same shape;
// every row of an extension record shows something when not given.
TEST(CategoriesTable, ExtensionRowsAndTheirDefaults) {
    for (std::size_t i = 0; i < keyword_count; ++i) {
        const keyword_info_t& k = keywords[i];
        if (!k.statement) {
            bool inside = false;
            for (const keyword_info_t& s : keywords_of(k.category))
                if (s.statement && s.part == k.part && s.field <= k.field &&
                    k.field + field_size(k) <= s.field + field_size(s))
                    inside = true;
            EXPECT_TRUE(inside) << k.name;
            EXPECT_TRUE(k.query) << k.name;
        }
        if (k.fallback) {
            const keyword_info_t* f = find_keyword(k.fallback);
            ASSERT_NE(f, nullptr) << k.name;
            EXPECT_EQ(f->category, k.category) << k.name;
            EXPECT_EQ(f->kind, k.kind) << k.name;
            EXPECT_EQ(f->count, k.count) << k.name;
            EXPECT_NE(f->part, record_part::ext) << k.name;
        }
        if (k.part == record_part::ext) {
            EXPECT_TRUE(k.category == category_id::time || k.category == category_id::messages)
                << k.name;
        }
    }
    // The names the host's `locale -k` uses.
    for (const char* name : {"week-ndays", "week-1stday", "week-1stweek", "first_weekday",
                             "alt_mon", "ab_alt_mon", "date_fmt", "yesstr", "nostr", "height",
                             "measurement", "country_num", "int_prefix", "category"})
        EXPECT_NE(find_keyword(name), nullptr) << name;
    EXPECT_EQ(keywords_of(category_id::identification).end(), keywords + keyword_count);
}

// The C value of a list holds one item per text or number of the list;
// only texts, numbers and their lists have one.
TEST(CategoriesTable, CValuesFitTheirKind) {
    for (std::size_t i = 0; i < keyword_count; ++i) {
        const keyword_info_t& k = keywords[i];
        if (!k.c_value) continue;
        ASSERT_TRUE(k.kind == value_kind::text || k.kind == value_kind::text_array ||
                    k.kind == value_kind::int32 || k.kind == value_kind::int32_list)
            << k.name;
        std::size_t items = 1;
        for (const char* p = k.c_value; *p; ++p) items += *p == ';';
        EXPECT_EQ(items, k.count) << k.name;
    }
}
