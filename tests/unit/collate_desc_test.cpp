// The storage of the collation description: the name pool, the token pool
// and the lists linked through an arena.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "localedef/collate/collate_desc.h"

namespace {

TEST(NamePool, OneIdPerTextThroughGrowthAndLongNames) {
    name_pool_t pool;
    EXPECT_EQ(pool.find("<a>"), name_pool_t::none);  // an empty pool
    // Enough names to grow the table many times and fill many chunks, a
    // name longer than a chunk between them, and the empty text.
    const std::string huge(200000, 'x');
    std::vector<std::string> texts;
    for (int i = 0; i < 100000; ++i) {
        texts.push_back("<U" + std::to_string(i) + ">");
        if (i == 500) texts.push_back(huge);
        if (i == 700) texts.emplace_back();
    }
    for (std::size_t i = 0; i < texts.size(); ++i) ASSERT_EQ(pool.intern(texts[i]), i) << i;
    ASSERT_EQ(pool.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        ASSERT_EQ(pool.view(static_cast<std::uint32_t>(i)), texts[i]) << i;
        ASSERT_EQ(pool.intern(texts[i]), i) << i;  // interned again: the same id
        ASSERT_EQ(pool.find(texts[i]), i) << i;
    }
    EXPECT_EQ(pool.find("<U100000>"), name_pool_t::none);
    EXPECT_EQ(pool.find(huge.substr(1)), name_pool_t::none);
    EXPECT_EQ(pool.size(), texts.size());
}

TEST(TokenPool, TokensComeBackWhole) {
    token_pool_t pool;
    auto token = [](const char* name, Scanner::token_id id, std::uint32_t line, const char* file,
                    std::uint32_t column = 0) {
        Scanner::token_t t;
        t.name = name;
        t.token = id;
        t.line = line;
        t.column = column ? column : line * 10;
        t.file = file;
        return t;
    };
    // Files change in runs: back to a file read before, too. Columns of a
    // line of 16 MiB and more are kept apart, whole.
    const std::vector<Scanner::token_t> in = {
        token("<a>", Scanner::tok_sym_name, 1, "src"), token("IGNORE", Scanner::tok_IGNORE, 1, "src"),
        token("<a>", Scanner::tok_sym_name, 2, "copied"), token("...", Scanner::tok_abs_ellipsis, 3, "copied"),
        token("\"<a><b>\"", Scanner::tok_string, 4, "src"),
        token("<b>", Scanner::tok_sym_name, 5, "src", 0xFFFFFE),
        token("<c>", Scanner::tok_sym_name, 5, "src", 0xFFFFFF),
        token("IGNORE", Scanner::tok_IGNORE, 5, "src", 0x1000000),
        token("<d>", Scanner::tok_end_tokens, 6, "src", UINT32_MAX)};
    for (std::size_t i = 0; i < in.size(); ++i) ASSERT_EQ(pool.add(in[i]), i);
    for (std::uint32_t i = 0; i < in.size(); ++i) {
        const Scanner::token_t t = pool.token(i);
        EXPECT_EQ(t.name, in[i].name) << i;
        EXPECT_EQ(t.token, in[i].token) << i;
        EXPECT_EQ(t.line, in[i].line) << i;
        EXPECT_EQ(t.column, in[i].column) << i;
        EXPECT_EQ(t.file, in[i].file) << i;
        EXPECT_EQ(pool.kind(i), in[i].token) << i;
        EXPECT_EQ(pool.text(i), in[i].name) << i;
    }
    EXPECT_EQ(pool.name(0), pool.name(2));  // one name, one id
    EXPECT_NE(pool.name(0), pool.name(1));
}

struct node_t {
    int value = 0;
    std::uint32_t prev = UINT32_MAX, next = UINT32_MAX;
};

std::string contents(const node_list<node_t>& list) {
    std::string s;
    for (const node_t& n : list) s += std::to_string(n.value) + " ";
    return s;
}

TEST(NodeList, LinksAndUnlinksAnywhere) {
    block_array<node_t> arena;
    node_list<node_t> a(&arena), b(&arena);
    const auto none = node_list<node_t>::none;
    std::vector<std::uint32_t> at;
    for (int i = 0; i < 5; ++i) at.push_back(arena.push_back(node_t{i}));
    a.link_before(at[0], none);
    a.link_before(at[2], none);
    a.link_before(at[1], at[2]);  // in the middle
    a.link_before(at[3], at[0]);  // at the front
    b.link_before(at[4], none);
    EXPECT_EQ(contents(a), "3 0 1 2 ");
    EXPECT_EQ(a.size(), 4u);
    EXPECT_EQ(a.front().value, 3);
    EXPECT_EQ(a.back().value, 2);
    a.unlink(at[3]);  // the first
    a.unlink(at[2]);  // the last
    EXPECT_EQ(contents(a), "0 1 ");
    a.link_before(at[2], at[0]);
    EXPECT_EQ(contents(a), "2 0 1 ");
    a.unlink(at[0]);
    a.unlink(at[1]);
    a.unlink(at[2]);
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(contents(a), "");
    EXPECT_EQ(contents(b), "4 ");
}

}  // namespace
