/*
 * Checks that a child's exit status, output and error text are captured separately.
 */
#include <gtest/gtest.h>

#include "tests/support/test_support.h"

TEST(Support, RunCapturesOutputAndStatus) {
    auto r = vxtest::run({"sh", "-c", "echo out; echo err >&2; exit 3"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "out\n");
    EXPECT_EQ(r.err, "err\n");
}
