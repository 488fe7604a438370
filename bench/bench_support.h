// Scratch space and generated character maps for the benchmarks.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace vxbench {

// A fresh directory under $TMPDIR (or /tmp) named `prefix`.XXXXXX; aborts
// when it cannot be made.
inline std::string make_scratch_dir(const char* prefix) {
    const char* t = std::getenv("TMPDIR");
    std::string templ = std::string(t && *t ? t : "/tmp") + "/" + prefix + ".XXXXXX";
    if (!mkdtemp(templ.data())) std::abort();
    return templ;
}

// Writes vx_mkcharmap's UTF-8 map of the code points 0 to `last` (hex)
// into `out`, as range lines when `ranges`; aborts on failure.
inline void make_utf8_map(const std::string& out, const std::string& last, bool ranges) {
    pid_t pid = fork();
    if (pid == 0) {
        int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || dup2(fd, 1) < 0) _exit(127);
        std::string range = "0-" + last;
        if (ranges)
            execl(VX_MKCHARMAP, VX_MKCHARMAP, "--range", range.c_str(), "--ranges", "UTF-8",
                  (char*)nullptr);
        else
            execl(VX_MKCHARMAP, VX_MKCHARMAP, "--range", range.c_str(), "UTF-8", (char*)nullptr);
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        std::abort();
}

}  // namespace vxbench
