// The output files on the disk, and the one in use.
#include "localedef/base/output_files.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include "localedef/base/installed.h"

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

OutputFiles& output_files() {
    if (OutputFiles* installed = Installed<OutputFiles>::get()) return *installed;
    // The disk keeps no state of its own.
    static OutputFiles disk;
    return disk;
}
