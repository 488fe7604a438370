// scripts/runtime-compare.sh on one locale of the host's sources: it
// compiles the locale with our localedef and counts per check against the
// host's build of it.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_support.h"

TEST(RuntimeCompareScript, CountsPerCheck) {
    if (!vxtest::file_exists("/usr/share/i18n/SUPPORTED") ||
        !vxtest::file_exists("/usr/share/i18n/locales/de_DE") ||
        !vxtest::file_exists("/usr/bin/localedef"))
        GTEST_SKIP() << "needs the host's locale sources and localedef";
    vxtest::TempDir dir;
    // The host's build of de_DE.UTF-8, made here so that no cache is needed.
    const std::string host = dir.file("host");
    vxtest::run({"mkdir", "-p", host});
    vxtest::RunResult h = vxtest::run({"/usr/bin/localedef", "-c", "-f", "UTF-8", "-i", "de_DE",
                                       host + "/de_DE.UTF-8"});
    if (!vxtest::file_exists(host + "/de_DE.UTF-8/LC_MONETARY"))
        GTEST_SKIP() << "the host's localedef did not build de_DE.UTF-8: " << h.err;
    vxtest::RunResult r = vxtest::run(
        {"bash", std::string(vxtest::source_dir()) + "/scripts/runtime-compare.sh", "--build",
         vxtest::binary_dir(), "--host", host, "--only", "^de_DE.UTF-8 ", "--families",
         "money grouping"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("runtime-compare: 1 UTF-8 locales"), std::string::npos) << r.out;
    // de_DE has one-byte separators: everything agrees.
    for (const char* check :
         {"money n", "money i", "wmoney n", "wmoney i", "money_get n", "grouping", "wgrouping"}) {
        std::string row = check;
        row += std::string(16 - row.size(), ' ') + "         1         0\n";
        EXPECT_NE(r.out.find("\n" + row), std::string::npos) << check << "\n" << r.out;
    }
}
