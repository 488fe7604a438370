// Files that several locales of one batch share: the codeset database of a
// code set and the LC_CTYPE file of a copied section. Whether a locale
// writes one depends on whether an earlier locale of the list already did,
// so when locales are compiled side by side each waits for its turn before
// it looks, and ends its turn once it has written or passed the file.
#pragma once

#include <string>

enum class shared_file_t { codeset, ctype };

// A batch worker's turn descriptors for each kind: `wait` reaches end of
// file when the earlier locale ends its turn, closing `end` ends this
// locale's turn; -1 for none. The run's session holds them and installs
// them (Installed<SharedTurns>); without them every turn is at once.
struct SharedTurns {
    struct fds_t {
        int wait = -1;
        int end = -1;
    };
    fds_t fds[2];  // codeset, ctype
};

// Blocks until the earlier locale of the same file has ended its turn (at
// once outside a parallel batch). Waits once per file kind and process.
void wait_shared_turn(shared_file_t kind);
// Lets the next locale of the same file go on.
void end_shared_turn(shared_file_t kind);

// Sets the turn descriptors of one kind in the installed SharedTurns.
void set_shared_turn_fds(shared_file_t kind, int wait, int end);

// Ends the turn of `kind` when it leaves scope, however the writer leaves.
struct shared_turn_guard_t {
    explicit shared_turn_guard_t(shared_file_t k) : kind(k) {}
    ~shared_turn_guard_t() { end_shared_turn(kind); }
    shared_turn_guard_t(const shared_turn_guard_t&) = delete;
    shared_turn_guard_t& operator=(const shared_turn_guard_t&) = delete;
    shared_file_t kind;
};

// The code set name as a file name inside the parent of the locale
// directories: the name of the codeset database.
std::string codeset_file_name(const std::string& codeset);
