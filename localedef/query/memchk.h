// Probing memory without touching it: the kernel copies the bytes into a
// scratch file (memory-backed, else unlinked in $TMPDIR or /tmp) and reports
// EFAULT instead of the process faulting.
#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

using memchk_write_fn = ssize_t (*)(int fd, const void* buf, size_t n);

// The probe's scratch file and test hooks. The query mode's context holds
// one; a new one is a clean probe, and dropping it closes the file.
struct memchk_state_t {
    memchk_state_t() = default;
    ~memchk_state_t();
    memchk_state_t(const memchk_state_t&) = delete;
    memchk_state_t& operator=(const memchk_state_t&) = delete;

    int scratch_fd = -1;                 // -1 until the first probe
    size_t page_size = 0;                // 0 until the first string probe
    bool memfd_allowed = true;           // a memory-backed file may be used (tests turn it off)
    std::string scratch_failure;         // why the scratch file could not be made
    memchk_write_fn write_fn = nullptr;  // null: the raw write system call (tests replace it)
};

// n bytes at addr readable: n, else (size_t)-1. n == (size_t)-1: strchk.
size_t memchk(memchk_state_t& probe, const void* addr, size_t n);
// Length of the string at s including its NUL, or (size_t)-1.
size_t strchk(memchk_state_t& probe, const char* s);

// 0 when the check passes; else error 399 (which throws). Error 506 when
// no scratch file can be made, so that nothing can be checked.
int validate(memchk_state_t& probe, const void* addr, size_t n);
int validate(memchk_state_t& probe, const char* s);
