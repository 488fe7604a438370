// Temporaries of a run: the files and directories that are put in place
// only once they are complete, their removal when the run is interrupted,
// and the removal of those a killed run left behind.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <string>

// The name of a temporary for `base` in a directory (without the
// directory): ".vx<kind>.<pid>.<base>.XXXXXX", the X's for mkstemp or
// mkdtemp. `kind` is "tmp" (a file), "new" (a locale being built) or "old"
// (a replaced locale on its way out). The pid tells a later run whether
// its owner is still alive.
std::string temp_name(const char* kind, const std::string& base);

// A temporary to remove when the run is interrupted by SIGINT, SIGTERM or
// SIGHUP. The handle is -1 when the registry is full (the temporary is then
// left to the next run).
int register_temp(const std::string& path, bool is_dir);
void unregister_temp(int handle);
// The registered path changes (after a rename).
void rename_registered_temp(int handle, const std::string& path);

// The worker processes of a parallel batch, ended with the parent.
void register_child(pid_t pid);
void unregister_child(pid_t pid);
// In a new worker: the registries of the parent are not its own.
void forget_parent_registries();

// SIGINT, SIGTERM and SIGHUP remove the registered temporaries, end the
// registered workers and then end the process by the same signal; SIGXFSZ
// is ignored, so that a file-size limit is a write error like a full disk.
void install_cleanup_handlers();

// SIGINT, SIGTERM and SIGHUP wait while it lives (a step that must not be
// cut in two).
struct cleanup_signals_held_t {
    cleanup_signals_held_t();
    ~cleanup_signals_held_t();
    cleanup_signals_held_t(const cleanup_signals_held_t&) = delete;
    cleanup_signals_held_t& operator=(const cleanup_signals_held_t&) = delete;
    sigset_t old;
};

// Removes a directory and everything in it; true when it is gone.
// Async-signal-safe apart from the error text.
bool remove_tree(const std::string& path);

// Temporaries in `dir` (empty: the working directory) whose run is over:
// removed, and a replaced locale whose replacement never arrived is put
// back under its name.
void remove_stale_temps(const std::string& dir);

// Holds an exclusive lock on `fd` for as long as it is open, so that a
// later run tells a live temporary from a dead one even where the pid was
// reused.
void lock_temp(int fd);
