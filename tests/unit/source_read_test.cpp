// The reader behind the source form on damaged databases: error 399, and
// nothing made for the sizes a damaged header claims.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "localedef/query/source_read.h"
#include "localedef/scanner/diag.h"
#include "tests/support/db_images.h"

namespace {

// Two one-level elements, a and b, in one character table from 'a'.
std::string two_elements() {
    // One level each, so an element is a list with a single weight inside: a weighs 2 and b weighs
    // 3.
    vximg::CollateContents s;
    s.elements = {{0, 2}, {0, 3}};
    // The table starts at 'a' (97), so 256 - 97 = 159 entries reach up to byte 255. Entry 0 is 'a'
    // and entry 1 is 'b'.
    std::vector<std::uint32_t> t(256 - 'a', __vx_tab_invalid);
    t[0] = 0;
    t[1] = 1;
    s.n_tabs = {{'a', t}};
    return vximg::collate_file(s);
}

TEST(SourceRead, DamagedCollationIsError399) {
    struct Case {
        const char* what;
        void (*damage)(std::string& file);
    } cases[] = {
        {"more elements than the file holds",
         [](std::string& f) { vximg::field_at<__vx_collate_t>(f, 0).num_elms = 0x7FFFFFFF; }},
        {"elements smaller than their weights",
         [](std::string& f) {
             // With a size of 0 the product of count and size is 0, so comparing that product with
             // the file size cannot expose the count.
             auto& h = vximg::field_at<__vx_collate_t>(f, 0);
             h.elm_size = 0;
             h.num_elms = 0x7FFFFFFF;
         }},
        {"character table leading to itself",
         [](std::string& f) {
             auto& h = vximg::field_at<__vx_collate_t>(f, 0);
             // The file has one table, number 0, so a continuation to 0 comes back to the same
             // table and following it would never end.
             vximg::field_at<std::uint32_t>(f, 352 + h.n_tab_off + 4) = __vx_tab_continue | 0;
         }},
    };
    for (const Case& c : cases) {
        // A fresh image for each case keeps one damage from hiding behind another.
        std::string f = two_elements();
        c.damage(f);
        vximg::Loaded l;
        l.collate(f);
        collate_values_t v;
        testing::internal::CaptureStderr();
        EXPECT_THROW(read_collate_values(l.q, v), loc_exception) << c.what;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("Error 399"), std::string::npos) << c.what << ": " << err;
    }
    // Undamaged: both elements and both keys.
    vximg::Loaded l;
    l.collate(two_elements());
    collate_values_t v;
    // This has to stop the test on failure, as elements[1] is read below.
    ASSERT_TRUE(read_collate_values(l.q, v));
    ASSERT_EQ(v.elements.size(), 2u);
    EXPECT_EQ(v.elements[1].levels, std::vector<std::vector<std::uint32_t>>{{3}});
    EXPECT_EQ(v.chars, (std::vector<std::pair<std::string, std::uint32_t>>{{"a", 0}, {"b", 1}}));
}

}  // namespace
