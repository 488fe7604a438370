// scripts/test.sh: the settings a developer gives it are checked before
// anything is built (the build and the suites themselves are CI's).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

// Each bad setting has to end the script with status 2 and one message. The empty standard output
// shows that it stopped before any build step printed something.
TEST(TestScript, SettingsAreCheckedFirst) {
    const std::string script = std::string(vxtest::source_dir()) + "/scripts/test.sh";
    // In the last row VX_TEST_QUICK=1 is valid, which shows that a good setting does not hide a
    // bad one beside it.
    struct {
        std::vector<std::string> args;
        std::vector<std::string> env;
        int status;
        std::string err;
    } cases[] = {
        {{"--bogus"}, {}, 2, "test.sh: unknown argument '--bogus' (try --help)\n"},
        {{"--quick", "-j4"}, {}, 2, "test.sh: unknown argument '-j4' (try --help)\n"},
        {{}, {"VX_TEST_JOBS=x"}, 2, "test.sh: VX_TEST_JOBS must be a positive number, not 'x'\n"},
        {{"--quick"}, {"VX_TEST_JOBS=0"}, 2,
         "test.sh: VX_TEST_JOBS must be a positive number, not '0'\n"},
        {{}, {"VX_TEST_QUICK=1", "VX_TEST_JOBS=-2"}, 2,
         "test.sh: VX_TEST_JOBS must be a positive number, not '-2'\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv = {"bash", script};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        // Fresh options for each row keep one row's variables from reaching the next.
        vxtest::RunOptions o;
        o.set_env = c.env;
        const auto r = vxtest::run(argv, o);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
    }
    const auto help = vxtest::run({"bash", script, "--help"});
    EXPECT_EQ(help.status, 0);
    // Two fragments of the help text are pinned, so the rest can be reworded without touching this
    // test.
    EXPECT_NE(help.out.find("--quick (or VX_TEST_QUICK=1) runs the normal build only"),
              std::string::npos)
        << help.out;
    EXPECT_NE(help.out.find("VX_TEST_JOBS sets the parallel build and test jobs"),
              std::string::npos);
}

}  // namespace
