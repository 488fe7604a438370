// Memory probed through the kernel, so that a damaged database gives an
// error instead of a fault.
#include "localedef/query/memchk.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "localedef/scanner/diag.h"

namespace {

// The raw system call: the probe reads memory on purpose, and the
// sanitizers' write interceptor would report the bytes it may not read.
ssize_t raw_write(int fd, const void* buf, size_t n) {
    return static_cast<ssize_t>(syscall(SYS_write, fd, buf, n));
}

ssize_t probe_write(const memchk_state_t& probe, int fd, const void* buf, size_t n) {
    const memchk_write_fn fn = probe.write_fn;
    return fn ? fn(fd, buf, n) : raw_write(fd, buf, n);
}

// A memory-backed file needs no directory; where there is none, a file in
// $TMPDIR (or /tmp), unlinked at once.
bool open_scratch(memchk_state_t& probe) {
    // An open file is reused. After a failure the descriptor is still -1, so the next probe tries
    // again.
    if (probe.scratch_fd != -1) return true;
    std::string why;
    if (probe.memfd_allowed) {
        int fd = memfd_create("vxmemchk", MFD_CLOEXEC);
        if (fd != -1) {
            probe.scratch_fd = fd;
            return true;
        }
        // The reason is saved now because the calls below may overwrite errno; it is put in front
        // of the directory's own error if that fails too.
        why = std::string("memfd_create: ") + std::strerror(errno) + "; ";
    }
    const char* tmp = std::getenv("TMPDIR");
    const std::string dir = tmp && *tmp ? tmp : "/tmp";
    // mkstemp replaces the X characters in place, so it needs this writable buffer, and unlink
    // below then sees the real name.
    std::string name = dir + "/vxmemchk-XXXXXX";
    int fd = mkstemp(name.data());
    if (fd == -1) {
        probe.scratch_failure = why + dir + ": " + std::strerror(errno);
        return false;
    }
    // The open descriptor keeps the nameless file usable, and its space is freed on close.
    unlink(name.c_str());
    probe.scratch_fd = fd;
    return true;
}

// Without a scratch file every probe fails: say so rather than call the
// memory invalid.
void require_scratch(memchk_state_t& probe) {
    if (!open_scratch(probe))
        issue_diag(506, true, nullptr, "memory check cannot run: no scratch file (%s)\n",
                   probe.scratch_failure.c_str());
}

// Serves both as the failure result and, passed as a length to memchk, as the request for a string
// check.
const size_t npos = static_cast<size_t>(-1);

size_t check_range(memchk_state_t& probe, const void* addr, size_t n) {
    // An empty range passes without a look at the address, even a null one.
    if (n == 0) return 0;
    ssize_t w = probe_write(probe, probe.scratch_fd, addr, n);
    return w >= 0 && static_cast<size_t>(w) == n ? n : npos;
}

// The first chunk ends at the page boundary and later ones are whole pages: with 4096-byte pages
// and s at offset 4000, it probes 96 bytes, then 4096 at a time. A string that ends just before an
// unreadable page therefore still passes, since that page is never probed.
size_t check_string(memchk_state_t& probe, const char* s) {
    if (probe.page_size == 0) probe.page_size = static_cast<size_t>(getpagesize());
    const char* chunk = s;
    size_t len = probe.page_size - reinterpret_cast<uintptr_t>(s) % probe.page_size;
    for (;;) {
        // Write the chunk, resuming after short writes.
        const char* p = chunk;
        size_t left = len;
        while (left > 0) {
            // Rewinding before each write keeps the file from growing with the length of the
            // string.
            lseek(probe.scratch_fd, 0, SEEK_SET);
            ssize_t w = probe_write(probe, probe.scratch_fd, p, left);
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
        // Only now is the whole chunk known to be readable, so memchr may touch it. The result
        // counts the NUL: "abc" gives 4.
        if (const void* q = std::memchr(chunk, 0, len))
            return static_cast<size_t>(static_cast<const char*>(q) - s) + 1;
        chunk += len;
        len = probe.page_size;
    }
}

}  // namespace

// The caller's errno is put back on return, so a probe leaves no trace there, whether it succeeds
// or fails.
size_t memchk(memchk_state_t& probe, const void* addr, size_t n) {
    int saved = errno;
    errno = 0;
    size_t result = npos;
    if (open_scratch(probe)) {
        lseek(probe.scratch_fd, 0, SEEK_SET);
        result = n == npos ? check_string(probe, static_cast<const char*>(addr))
                          : check_range(probe, addr, n);
    }
    errno = saved;
    return result;
}

size_t strchk(memchk_state_t& probe, const char* s) { return memchk(probe, s, npos); }

int validate(memchk_state_t& probe, const void* addr, size_t n) {
    require_scratch(probe);
    if (memchk(probe, addr, n) == n) return 0;
    issue_diag(399, true, nullptr, "invalid address: %p (%u bytes)\n", addr,
               static_cast<unsigned>(n));
    return -1;
}

int validate(memchk_state_t& probe, const char* s) {
    require_scratch(probe);
    if (strchk(probe, s) != npos) return 0;
    // A readable first byte means the string starts in valid memory but runs into unreadable
    // memory before a NUL; otherwise the address itself is bad.
    if (memchk(probe, s, 1) == 1)
        issue_diag(399, true, nullptr, "invalid string at %p: no terminating NUL\n",
                   static_cast<const void*>(s));
    else
        issue_diag(399, true, nullptr, "invalid string address: %p\n",
                   static_cast<const void*>(s));
    return -1;
}

memchk_state_t::~memchk_state_t() {
    if (scratch_fd != -1) close(scratch_fd);
}
