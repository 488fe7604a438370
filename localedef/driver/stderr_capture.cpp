// What the process writes on its standard error while a step runs, held
// back in place of being shown.
#include "localedef/driver/stderr_capture.h"

#include <cstdio>
#include <unistd.h>

#include "localedef/base/temp_file.h"

// Points descriptor 2 itself at a scratch file while the step runs, so writes that bypass stdio
// are caught too, then appends the file's content to `captured`.
bool capture_stderr(const std::function<void()>& step, std::string& captured) {
    const int fd = unnamed_temp_file();
    if (fd < 0) return false;
    // Text buffered earlier belongs to the real standard error, so it leaves before the switch.
    std::fflush(stderr);
    const int saved = dup(2);
    if (saved < 0 || dup2(fd, 2) < 0) {
        if (saved >= 0) close(saved);
        close(fd);
        return false;
    }
    struct restore_t {
        int fd, saved;
        ~restore_t() {
            std::fflush(stderr);
            dup2(saved, 2);
            close(saved);
        }
    };
    {
        // This block ends before the read below, so the step's buffered text is in the file by
        // then.
        restore_t restore{fd, saved};
        try {
            step();
        } catch (...) {
            close(fd);
            throw;
        }
    }
    char buf[65536];
    ssize_t n;
    if (lseek(fd, 0, SEEK_SET) == 0)
        while ((n = read(fd, buf, sizeof buf)) > 0) captured.append(buf, std::size_t(n));
    close(fd);
    return true;
}
