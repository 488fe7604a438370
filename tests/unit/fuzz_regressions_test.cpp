// Every input kept under fuzz/seeds/<harness>/ (the reproducers of earlier
// fuzz findings) replayed through the harnesses' own entry points, in this
// process. A fault shows as a sanitizer report, a leak at exit or an
// exception other than a reported error escaping.
#define VX_FUZZ_SOURCE_DIR VX_SOURCE_DIR
#include "fuzz/fuzz_support.cpp"
#include "fuzz/targets.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace {

using entry_t = void (*)(const std::uint8_t*, std::size_t);

// The standard streams go to /dev/null while an input runs: the query mode
// prints whole locales.
class Silenced {
public:
    Silenced() {
        flush();
        out_ = dup(1);
        err_ = dup(2);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        close(null);
    }
    ~Silenced() {
        flush();
        dup2(out_, 1);
        dup2(err_, 2);
        close(out_);
        close(err_);
    }

private:
    static void flush() {
        std::cout.flush();
        std::cerr.flush();
        std::fflush(stdout);
        std::fflush(stderr);
    }
    int out_, err_;
};

std::vector<fs::path> inputs(const std::string& harness) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::path(VX_SOURCE_DIR) / "fuzz/seeds" / harness, ec))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

void replay(const std::string& harness, entry_t entry) {
    for (const fs::path& p : inputs(harness)) {
        SCOPED_TRACE(p.string());
        const std::string bytes = vxtest::read_file(p.string());
        std::string escaped;
        {
            Silenced quiet;
            try {
                entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
            } catch (const std::exception& e) {
                escaped = e.what();
            } catch (...) {
                escaped = "unknown exception";
            }
        }
        EXPECT_EQ(escaped, "") << "an exception escaped";
    }
    vxfuzz::reset_process_state();
}

}  // namespace

TEST(FuzzRegressions, Scanner) { replay("scanner_fuzz", vxfuzz::scanner_input); }

TEST(FuzzRegressions, Charmap) { replay("charmap_fuzz", vxfuzz::charmap_input); }

TEST(FuzzRegressions, Compiler) { replay("compiler_fuzz", vxfuzz::compiler_input); }

TEST(FuzzRegressions, Query) { replay("query_fuzz", vxfuzz::query_input); }

// The seed locales of the query harness compile with every category, so
// that its inputs reach every printer.
TEST(FuzzRegressions, QuerySeedLocalesAreComplete) {
    for (unsigned v = 0; v < vxfuzz::query_seeds().size(); ++v) {
        SCOPED_TRACE(v);
        const std::string root = vxfuzz::query_seed_root(v);
        EXPECT_TRUE(fs::is_regular_file(root + "/" + vxfuzz::query_seeds()[v].codeset));
        const bool copied = vxfuzz::query_seeds()[v].source[0] == '!';
        for (const char* f : {"LC_CTYPE", "LC_COLLATE"})
            EXPECT_TRUE(fs::is_regular_file(root + "/loc/" + f)) << f;
        if (copied) {
            EXPECT_TRUE(fs::is_symlink(root + "/loc/LC_CTYPE"));
            continue;
        }
        for (const char* f : {"LC_MONETARY", "LC_NUMERIC", "LC_TIME", "LC_MESSAGES"})
            EXPECT_TRUE(fs::is_regular_file(root + "/loc/" + f)) << f;
    }
}
