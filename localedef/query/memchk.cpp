#include "localedef/query/memchk.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "localedef/query/query_context.h"
#include "localedef/scanner/diag.h"

namespace {

memchk_state_t& state() { return query_context().memchk; }

// The raw system call: the probe reads memory on purpose, and the
// sanitizers' write interceptor would report the bytes it may not read.
ssize_t raw_write(int fd, const void* buf, size_t n) {
    return static_cast<ssize_t>(syscall(SYS_write, fd, buf, n));
}

ssize_t probe_write(int fd, const void* buf, size_t n) {
    const memchk_write_fn fn = state().write_fn;
    return fn ? fn(fd, buf, n) : raw_write(fd, buf, n);
}

// A memory-backed file needs no directory; where there is none, a file in
// $TMPDIR (or /tmp), unlinked at once.
bool open_scratch() {
    if (state().scratch_fd != -1) return true;
    std::string why;
    if (state().memfd_allowed) {
        int fd = memfd_create("vxmemchk", MFD_CLOEXEC);
        if (fd != -1) {
            state().scratch_fd = fd;
            return true;
        }
        why = std::string("memfd_create: ") + std::strerror(errno) + "; ";
    }
    const char* tmp = std::getenv("TMPDIR");
    const std::string dir = tmp && *tmp ? tmp : "/tmp";
    std::string name = dir + "/vxmemchk-XXXXXX";
    int fd = mkstemp(name.data());
    if (fd == -1) {
        state().scratch_failure = why + dir + ": " + std::strerror(errno);
        return false;
    }
    unlink(name.c_str());
    state().scratch_fd = fd;
    return true;
}

// Without a scratch file every probe fails: say so rather than call the
// memory invalid.
void require_scratch() {
    if (!open_scratch())
        issue_diag(506, true, nullptr, "memory check cannot run: no scratch file (%s)\n",
                   state().scratch_failure.c_str());
}

const size_t npos = static_cast<size_t>(-1);

size_t check_range(const void* addr, size_t n) {
    if (n == 0) return 0;
    ssize_t w = probe_write(state().scratch_fd, addr, n);
    return w >= 0 && static_cast<size_t>(w) == n ? n : npos;
}

size_t check_string(const char* s) {
    if (state().page_size == 0) state().page_size = static_cast<size_t>(getpagesize());
    const char* chunk = s;
    size_t len = state().page_size - reinterpret_cast<uintptr_t>(s) % state().page_size;
    for (;;) {
        // Write the chunk, resuming after short writes.
        const char* p = chunk;
        size_t left = len;
        while (left > 0) {
            lseek(state().scratch_fd, 0, SEEK_SET);
            ssize_t w = probe_write(state().scratch_fd, p, left);
            if (w < 0) {
                if (errno == EINTR) {
                    errno = 0;
                    continue;
                }
                return npos;
            }
            if (w == 0) return npos;  // no progress: give up rather than spin
            p += w;
            left -= static_cast<size_t>(w);
            errno = 0;
        }
        if (const void* q = std::memchr(chunk, 0, len))
            return static_cast<size_t>(static_cast<const char*>(q) - s) + 1;
        chunk += len;
        len = state().page_size;
    }
}

}  // namespace

size_t memchk(const void* addr, size_t n) {
    int saved = errno;
    errno = 0;
    size_t result = npos;
    if (open_scratch()) {
        lseek(state().scratch_fd, 0, SEEK_SET);
        result = n == npos ? check_string(static_cast<const char*>(addr)) : check_range(addr, n);
    }
    errno = saved;
    return result;
}

size_t strchk(const char* s) { return memchk(s, npos); }

int validate(const void* addr, size_t n) {
    require_scratch();
    if (memchk(addr, n) == n) return 0;
    issue_diag(399, true, nullptr, "invalid address: %p (%u bytes)\n", addr,
               static_cast<unsigned>(n));
    return -1;
}

int validate(const char* s) {
    require_scratch();
    if (strchk(s) != npos) return 0;
    if (memchk(s, 1) == 1)
        issue_diag(399, true, nullptr, "invalid string at %p: no terminating NUL\n",
                   static_cast<const void*>(s));
    else
        issue_diag(399, true, nullptr, "invalid string address: %p\n",
                   static_cast<const void*>(s));
    return -1;
}

void set_memchk_write(memchk_write_fn fn) { state().write_fn = fn; }

void set_memchk_memfd(bool allowed) { state().memfd_allowed = allowed; }

int memchk_scratch_fd() { return state().scratch_fd; }

memchk_state_t::~memchk_state_t() {
    if (scratch_fd != -1) close(scratch_fd);
}

void reset_memchk_state() {
    memchk_state_t& st = state();
    if (st.scratch_fd != -1) close(st.scratch_fd);
    st.scratch_fd = -1;
    st.page_size = 0;
    st.write_fn = nullptr;
    st.memfd_allowed = true;
    st.scratch_failure.clear();
}
