// Output files that fail where a test tells them to, as a full disk would:
// at the Nth write (counted over every writer while installed), at the Nth
// commit, before its rename, or at the Nth rename of any kind (a database
// put in place, a locale directory put in place or exchanged with the
// earlier one). Each countdown clears itself when it fires.
#pragma once

#include <cerrno>
#include <cstddef>
#include <string>

#include "localedef/base/installed.h"
#include "localedef/base/output_files.h"

namespace vxtest {

class FailingOutputFiles : public OutputFiles {
public:
    long fail_at_write = 0;
    long fail_at_commit = 0;
    long fail_at_rename = 0;

    int reserve(std::size_t) override { return fires(fail_at_write) ? ENOSPC : 0; }
    int finish(int) override { return fires(fail_at_commit) ? ENOSPC : 0; }
    int rename(const std::string& from, const std::string& to) override {
        return fires(fail_at_rename) ? full() : OutputFiles::rename(from, to);
    }
    int exchange(const std::string& a, const std::string& b) override {
        return fires(fail_at_rename) ? full() : OutputFiles::exchange(a, b);
    }

private:
    static bool fires(long& countdown) { return countdown > 0 && --countdown == 0; }
    static int full() {
        errno = ENOSPC;
        return -1;
    }
};

// Failing output files in use for the writers while it lives.
struct InstalledFailingOutput {
    FailingOutputFiles files;
    Installed<OutputFiles> use{files};
};

}  // namespace vxtest
