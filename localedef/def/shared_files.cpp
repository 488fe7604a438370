// The turns of a parallel batch's locales at the files they share.
#include "localedef/def/shared_files.h"

#include <cerrno>
#include <unistd.h>

namespace {

struct turn_fds_t {
    int wait = -1;
    int end = -1;
};

turn_fds_t turns[2];

turn_fds_t& turn(shared_file_t kind) { return turns[kind == shared_file_t::codeset ? 0 : 1]; }

}  // namespace

void wait_shared_turn(shared_file_t kind) {
    turn_fds_t& t = turn(kind);
    if (t.wait < 0) return;
    char c;
    for (;;) {
        const ssize_t n = ::read(t.wait, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // end of file: the turn has passed to us
    }
    ::close(t.wait);
    t.wait = -1;
}

void end_shared_turn(shared_file_t kind) {
    turn_fds_t& t = turn(kind);
    if (t.end < 0) return;
    ::close(t.end);
    t.end = -1;
}

void set_shared_turn_fds(shared_file_t kind, int wait, int end) {
    turn(kind) = {wait, end};
}
