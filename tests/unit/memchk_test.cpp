#include "localedef/query/memchk.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "localedef/scanner/diag.h"
#include "tests/support/diag_capture.h"
#include "tests/support/test_support.h"

namespace {

const size_t npos = static_cast<size_t>(-1);

// Two pages: the first readable and writable, the second unreadable.
class GuardedPage {
public:
    GuardedPage() {
        page_ = static_cast<size_t>(getpagesize());
        void* p = mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                       -1, 0);
        EXPECT_NE(p, MAP_FAILED);
        base_ = static_cast<char*>(p);
        EXPECT_EQ(mprotect(base_ + page_, page_, PROT_NONE), 0);
        std::memset(base_, 'x', page_);
    }
    ~GuardedPage() { munmap(base_, 2 * page_); }
    char* begin() { return base_; }
    char* end() { return base_ + page_; }  // first unreadable byte
    size_t page() const { return page_; }

private:
    char* base_ = nullptr;
    size_t page_ = 0;
};

// Each test probes with a new state of its own.
class Memchk : public vxtest::DiagTest {
protected:
    memchk_state_t probe;
};

// Runs validate and returns the diagnostic it printed ("" when it passed).
std::string diag_of(const std::function<void()>& f) {
    const vxtest::StderrOf r = vxtest::stderr_and_error(f);
    EXPECT_EQ(r.threw, !r.err.empty());
    return r.err;
}

// TMPDIR set (or unset, for null) while it lives.
class ScopedTmpdir {
public:
    explicit ScopedTmpdir(const char* value) {
        if (const char* old = std::getenv("TMPDIR")) saved_ = old, had_ = true;
        if (value)
            setenv("TMPDIR", value, 1);
        else
            unsetenv("TMPDIR");
    }
    ~ScopedTmpdir() {
        if (had_)
            setenv("TMPDIR", saved_.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

private:
    std::string saved_;
    bool had_ = false;
};

std::string ptr_text(const void* p) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%p", p);
    return buf;
}

TEST_F(Memchk, StringLengths) {
    GuardedPage g;
    EXPECT_EQ(strchk(probe, ""), 1u);
    EXPECT_EQ(strchk(probe, "abc"), 4u);
    // NUL as the very last readable byte.
    char* s = g.end() - 6;
    std::memcpy(s, "hello", 6);
    EXPECT_EQ(strchk(probe, s), 6u);
    // A string that spans a page boundary inside readable memory.
    std::string long_text(3 * g.page() + 17, 'y');
    EXPECT_EQ(strchk(probe, long_text.c_str()), long_text.size() + 1);
}

TEST_F(Memchk, UnreadableMemoryFailsWithoutCrashing) {
    GuardedPage g;
    EXPECT_EQ(memchk(probe, g.end() - 4, 4), 4u);
    EXPECT_EQ(memchk(probe, g.end() - 4, 8), npos);
    EXPECT_EQ(memchk(probe, g.end(), 1), npos);
    EXPECT_EQ(memchk(probe, g.end(), 0), 0u);
    EXPECT_EQ(strchk(probe, g.end() - 3), npos);  // "xxx" then unreadable
    EXPECT_EQ(strchk(probe, g.end()), npos);
}

TEST_F(Memchk, ErrnoIsKept) {
    GuardedPage g;
    errno = ERANGE;
    memchk(probe, g.end(), 16);
    EXPECT_EQ(errno, ERANGE);
    errno = EDOM;
    strchk(probe, g.end() - 2);
    EXPECT_EQ(errno, EDOM);
    errno = 0;
    strchk(probe, "fine");
    EXPECT_EQ(errno, 0);
}

TEST_F(Memchk, ValidateReportsEachKind) {
    GuardedPage g;
    EXPECT_EQ(diag_of([&] { EXPECT_EQ(validate(probe, g.begin(), 16), 0); }), "");
    EXPECT_EQ(diag_of([&] { EXPECT_EQ(validate(probe, "ok"), 0); }), "");

    char* near_end = g.end() - 8;
    EXPECT_EQ(diag_of([&] { validate(probe, near_end, 32); }),
              "Error 399: invalid address: " + ptr_text(near_end) + " (32 bytes)\n");
    EXPECT_EQ(diag_of([&] { validate(probe, static_cast<const char*>(near_end)); }),
              "Error 399: invalid string at " + ptr_text(near_end) + ": no terminating NUL\n");
    EXPECT_EQ(diag_of([&] { validate(probe, static_cast<const char*>(g.end())); }),
              "Error 399: invalid string address: " + ptr_text(g.end()) + "\n");
}

TEST_F(Memchk, ScratchFileIsUnlinkedAndDoesNotGrow) {
    EXPECT_EQ(probe.scratch_fd, -1);
    std::string text(5000, 'z');
    EXPECT_EQ(strchk(probe, text.c_str()), 5001u);
    EXPECT_EQ(memchk(probe, text.data(), 100), 100u);
    int fd = probe.scratch_fd;
    ASSERT_GE(fd, 0);
    char target[4096];
    std::string link = "/proc/self/fd/" + std::to_string(fd);
    ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    ASSERT_GT(n, 0);
    target[n] = 0;
    EXPECT_NE(std::strstr(target, "vxmemchk"), nullptr) << target;
    EXPECT_NE(std::strstr(target, "(deleted)"), nullptr) << target;
    // Every probe starts at offset 0: the file holds at most one page.
    EXPECT_LE(lseek(fd, 0, SEEK_END), static_cast<off_t>(getpagesize()));
}

// Where no memory-backed file can be made the scratch file lies in $TMPDIR
// (or /tmp), and is gone from there at once.
TEST_F(Memchk, WithoutAMemoryFileTheScratchFileIsInTmpdir) {
    vxtest::TempDir tmp;
    for (bool set : {true, false}) {
        memchk_state_t probe;  // a new scratch file each time
        probe.memfd_allowed = false;
        ScopedTmpdir env(set ? tmp.path().c_str() : nullptr);
        EXPECT_EQ(strchk(probe, "abc"), 4u);
        char target[4096];
        std::string link = "/proc/self/fd/" + std::to_string(probe.scratch_fd);
        ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
        ASSERT_GT(n, 0);
        target[n] = 0;
        const std::string dir = set ? tmp.path() : "/tmp";
        EXPECT_EQ(std::string(target).rfind(dir + "/vxmemchk-", 0), 0u) << target;
        EXPECT_NE(std::strstr(target, "(deleted)"), nullptr) << target;
    }
    EXPECT_TRUE(std::filesystem::is_empty(tmp.path()));
}

// A probe that cannot run is its own error, not invalid memory; it is tried
// again on the next check.
TEST_F(Memchk, NoScratchFileIsError506) {
    probe.memfd_allowed = false;
    {
        ScopedTmpdir env("/nonexistent-vx/dir");
        EXPECT_EQ(memchk(probe, "abc", 3), npos);
        EXPECT_EQ(diag_of([&] { validate(probe, "abc"); }),
                  "Error 506: memory check cannot run: no scratch file (/nonexistent-vx/dir: No "
                  "such file or directory)\n");
        EXPECT_EQ(diag_of([&] { validate(probe, "abc", 3); }),
                  "Error 506: memory check cannot run: no scratch file (/nonexistent-vx/dir: No "
                  "such file or directory)\n");
    }
    vxtest::TempDir tmp;
    ScopedTmpdir env(tmp.path().c_str());
    EXPECT_EQ(diag_of([&] { EXPECT_EQ(validate(probe, "abc"), 0); }), "");
}

// Interrupted and short writes: the probe resumes and still finds the NUL.
int interrupt_every_other = 0;
ssize_t flaky_write(int fd, const void* buf, size_t n) {
    if (++interrupt_every_other % 2 == 1) {
        errno = EINTR;
        return -1;
    }
    return write(fd, buf, n < 7 ? n : 7);
}

TEST_F(Memchk, InterruptedAndShortWritesResume) {
    GuardedPage g;
    probe.write_fn = flaky_write;
    interrupt_every_other = 0;
    char* s = g.end() - 40;
    std::memset(s, 'q', 39);
    s[39] = 0;
    errno = EBADF;
    EXPECT_EQ(strchk(probe, s), 40u);
    EXPECT_EQ(errno, EBADF);
    EXPECT_GT(interrupt_every_other, 10);
    // A NUL inside the part a short write already covered is still found.
    s[3] = 0;
    EXPECT_EQ(strchk(probe, s), 4u);
    s[39] = 'q';
    EXPECT_EQ(strchk(probe, g.end() - 5), npos);
}

ssize_t failing_write(int, const void*, size_t) {
    errno = EIO;
    return -1;
}

TEST_F(Memchk, FailedWriteIsUnreadable) {
    probe.write_fn = failing_write;
    errno = 0;
    EXPECT_EQ(strchk(probe, "abc"), npos);
    EXPECT_EQ(memchk(probe, "abc", 3), npos);
    EXPECT_EQ(errno, 0);
}

}  // namespace
