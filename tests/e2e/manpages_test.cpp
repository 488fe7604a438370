// The manual pages render without a single warning from man/groff.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_support.h"

namespace {

class ManPage : public ::testing::TestWithParam<const char*> {};

// The parameter is a file name under man/ in the source tree, so the pages tested are those of the
// sources and not installed ones.
TEST_P(ManPage, RendersWithoutWarnings) {
    std::string page = std::string(vxtest::source_dir()) + "/man/" + GetParam();
    vxtest::RunOptions opts;
    // man normally drops the formatter's messages when it shows a page on a terminal;
    // MAN_KEEP_STDERR keeps them, so the check for empty standard error can see them.
    opts.set_env = {"MANWIDTH=80", "LC_ALL=C.UTF-8", "MAN_KEEP_STDERR=1"};
    auto r = vxtest::run({"man", "--warnings", "-E", "UTF-8", "-l", page}, opts);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Every section a user looks for is there.
    for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "OPERANDS",
                                "ENVIRONMENT", "FILES", "EXIT STATUS", "DIAGNOSTICS",
                                "EXAMPLES"})
        EXPECT_NE(r.out.find(std::string("\n") + section + "\n"), std::string::npos)
            << section;
}

// A new page is covered only once its name is added here.
INSTANTIATE_TEST_SUITE_P(Pages, ManPage, ::testing::Values("localedef.1", "locale.1", "vxsort.1", "vxconv.1",
                                                            "vx_mkcharmap.1"));

}  // namespace
