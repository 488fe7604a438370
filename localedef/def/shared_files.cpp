// The turns of a parallel batch's locales at the files they share.
#include "localedef/def/shared_files.h"

#include <cerrno>
#include <unistd.h>

#include "localedef/base/installed.h"

namespace {

// Null without a session: no turns to wait for.
SharedTurns::fds_t* turn(shared_file_t kind) {
    SharedTurns* turns = Installed<SharedTurns>::get();
    return turns ? &turns->fds[kind == shared_file_t::codeset ? 0 : 1] : nullptr;
}

}  // namespace

void wait_shared_turn(shared_file_t kind) {
    SharedTurns::fds_t* turn_of = turn(kind);
    if (!turn_of || turn_of->wait < 0) return;
    SharedTurns::fds_t& t = *turn_of;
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
    SharedTurns::fds_t* turn_of = turn(kind);
    if (!turn_of || turn_of->end < 0) return;
    SharedTurns::fds_t& t = *turn_of;
    ::close(t.end);
    t.end = -1;
}

void set_shared_turn_fds(shared_file_t kind, int wait, int end) {
    if (SharedTurns::fds_t* t = turn(kind)) *t = {wait, end};
}
