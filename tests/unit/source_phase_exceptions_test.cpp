// An exception other than a diagnostic while the source is read (here the
// allocator giving up) is named on the standard error stream before the
// locale is abandoned; a diagnostic is not reported a second time.
#include <cstdlib>
#include <new>
#include <string>

#include <gtest/gtest.h>

#include "localedef/driver/compile_session.h"
#include "localedef/driver/pipeline.h"
#include "localedef/scanner/diag.h"
#include "tests/support/test_support.h"

namespace {

// While armed, every allocation of a megabyte or more fails.
bool big_allocations_fail = false;

void* allocate(std::size_t n) {
    if (big_allocations_fail && n >= (std::size_t(1) << 20)) throw std::bad_alloc();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

}  // namespace

// Every form the library and the tests use, so that allocation and release
// always pair up under the sanitizers.
void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

class SourcePhaseExceptions : public testing::Test {
protected:
    void SetUp() override {
        vxtest::make_charmap("ISO-8859-1", dir.file("cm"), {"--range", "0-FF"});
        issue_diag(701, false, nullptr, nullptr);
    }
    void TearDown() override { big_allocations_fail = false; }

    // Compiles `source` into <dir>/loc with allocations failing; returns
    // the standard error text and the message of the exception.
    std::pair<std::string, std::string> compile_failing(const std::string& source) {
        vxtest::write_file(dir.file("src"), source);
        testing::internal::CaptureStderr();
        std::string what = "(none)";
        big_allocations_fail = true;
        try {
            LocaleOptions o;
            o.source = dir.file("src");
            o.charmap = dir.file("cm");
            o.output_dir = dir.path() + "/";
            o.name = "loc";
            create_locale(session, o);
        } catch (const std::exception& e) {
            what = e.what();
        }
        big_allocations_fail = false;
        return {testing::internal::GetCapturedStderr(), what};
    }

    vxtest::TempDir dir;
    CompileSession session;  // a new one for each test
};

TEST_F(SourcePhaseExceptions, OutOfMemoryIsNamedBeforeTheAbort) {
    // A 2 MiB comment line: reading it needs a buffer past the limit.
    const auto [err, what] =
        compile_failing("LC_NUMERIC\n#" + std::string(2 << 20, 'c') + "\nEND LC_NUMERIC\n");
    EXPECT_EQ(err, "Error: std::bad_alloc\n");
    EXPECT_EQ(what, "abort.");
    // As after a diagnostic: no locale directory, the codeset database.
    EXPECT_FALSE(vxtest::file_exists(dir.file("loc")));
    EXPECT_TRUE(vxtest::file_exists(dir.file("ISO-8859-1")));
    EXPECT_FALSE(vxtest::file_exists(dir.file("loc/LC_NUMERIC")));
}

TEST_F(SourcePhaseExceptions, DiagnosticIsNotReportedTwice) {
    const auto [err, what] = compile_failing("LC_NUMERIC\ndecimal_point \"<period>\nEND LC_NUMERIC\n");
    EXPECT_EQ(err.find("Error: "), std::string::npos) << err;
    EXPECT_EQ(err.rfind(dir.file("src") + ":2: Error 312: unterminated string", 0), 0u) << err;
    EXPECT_EQ(what, "abort.");
}

}  // namespace
