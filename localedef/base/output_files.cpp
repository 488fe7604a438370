// The output files on the disk, and the one in use.
#include "localedef/base/output_files.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "localedef/base/installed.h"

#ifndef RENAME_EXCHANGE
#define RENAME_EXCHANGE (1 << 1)
#endif

// Carries out each output operation with the matching system call, so failures come back as -1 or
// false with errno set. The reserve and finish steps do nothing here and report success. Callers
// reach these methods through output_files(), which prefers an installed object.
int OutputFiles::create_temp(std::string& templ) { return mkostemp(templ.data(), O_CLOEXEC); }

int OutputFiles::reserve(std::size_t) { return 0; }

ssize_t OutputFiles::write(int fd, const void* data, std::size_t size) {
    return ::write(fd, data, size);
}

int OutputFiles::finish(int) { return 0; }

int OutputFiles::rename(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str());
}

int OutputFiles::remove(const std::string& path) { return ::unlink(path.c_str()); }

bool OutputFiles::create_temp_dir(std::string& templ) { return mkdtemp(templ.data()) != nullptr; }

int OutputFiles::exchange(const std::string& a, const std::string& b) {
#ifdef SYS_renameat2
    return static_cast<int>(
        syscall(SYS_renameat2, AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE));
#else
    // Fails the way a kernel without the call would, so callers need only one check.
    errno = ENOSYS;
    return -1;
#endif
}

// Looked up afresh on each call, so an object installed later takes effect at once.
OutputFiles& output_files() {
    if (OutputFiles* installed = Installed<OutputFiles>::get()) return *installed;
    // The disk keeps no state of its own.
    static OutputFiles disk;
    return disk;
}
