// scripts/runtime-compare.sh on one locale of the host's sources: it
// builds the C side, compiles the locale both ways and counts per check.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_support.h"

TEST(RuntimeCompareScript, CountsPerCheck) {
    if (!vxtest::file_exists("/usr/share/i18n/SUPPORTED") ||
        !vxtest::file_exists("/usr/share/i18n/locales/de_DE") ||
        !vxtest::file_exists("/usr/bin/localedef") ||
        vxtest::run({"sh", "-c", "command -v cc"}).status != 0)
        GTEST_SKIP() << "needs the host's locale sources, localedef and a C compiler";
    vxtest::TempDir dir;
    vxtest::RunResult r = vxtest::run(
        {"bash", std::string(vxtest::source_dir()) + "/scripts/runtime-compare.sh", "--build",
         vxtest::binary_dir(), "--host-cache", dir.file("none"), "--only", "^de_DE.UTF-8 "});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Locales compared: 1 UTF-8 locales"), std::string::npos) << r.out;
    // de_DE has one-byte separators: everything agrees.
    for (const char* check : {"money n", "money i", "wmoney n", "money_get n", "grouping"})
        EXPECT_NE(r.out.find(std::string(check) + std::string(19 - std::string(check).size(), ' ') +
                             std::string(8, ' ') + "1         0\n"),
                  std::string::npos)
            << check << "\n"
            << r.out;
}
