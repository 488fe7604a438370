// The installed system locales as the host's locale utility lists them.
#include "localedef/charmap/installed_locales.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "localedef/charmap/host_locales.h"
#include "localedef/scanner/diag.h"

// Runs the listing program once and serves its output as locale names. output() calls run_listing
// on first use and keeps the text; names() splits it into lines and, for a single category, loads
// each name to see whether it works; all() copies the result into strings. names() and all() share
// the buffer list_, so a call to either ends the life of a pointer names() returned earlier.
extern char** environ;

namespace {

// Runs the listing program with LC_ALL=C and collects its standard output.
// Returns false (with a text for the warning) when it cannot be run or does
// not end with status 0; whatever it wrote is kept either way.
bool run_listing(const std::string& listing_program, std::string& output, std::string& why) {
    int fds[2];
    // Close-on-exec keeps both pipe ends out of the child; the copy that dup2 makes on descriptor
    // 1 does not carry the flag.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        why = std::strerror(errno);
        return false;
    }
    std::vector<std::string> env_store;
    // An inherited LC_ALL is dropped so that the one added below is the only one.
    for (char** e = environ; e && *e; ++e)
        if (std::strncmp(*e, "LC_ALL=", 7) != 0) env_store.emplace_back(*e);
    env_store.emplace_back("LC_ALL=C");
    std::vector<char*> envp;
    // Pointers are taken once env_store is complete, because its growth could move the strings.
    for (auto& s : env_store) envp.push_back(s.data());
    envp.push_back(nullptr);

    std::string prog = listing_program;
    std::string arg = "-a";
    char* argv[] = {prog.data(), arg.data(), nullptr};

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // posix_spawn does not search PATH and returns its error number instead of setting errno,
    // hence strerror(rc) below.
    int rc = posix_spawn(&pid, prog.c_str(), &fa, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&fa);
    // The parent's write end must be closed, or read would never see the end of the output.
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        why = std::strerror(rc);
        return false;
    }
    char buf[4096];
    for (;;) {
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n > 0) {
            output.append(buf, std::size_t(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    close(fds[0]);
    int status = 0;
    // Waiting comes after reading to the end: a child blocked on a full pipe would never exit.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            why = std::strerror(errno);
            return false;
        }
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    if (WIFEXITED(status))
        why = "exit status " + std::to_string(WEXITSTATUS(status));
    else if (WIFSIGNALED(status))
        why = std::string("terminated by signal ") + std::to_string(WTERMSIG(status));
    else
        why = "abnormal termination";
    return false;
}

}  // namespace

void InstalledLocales::set_program(const std::string& path) {
    program_ = path.empty() ? std::string("/usr/bin/locale") : path;
    listed_ = false;
    output_.clear();
}

const std::string& InstalledLocales::output() {
    if (!listed_) {
        // Set before the run, so a failing program is not started again; what it wrote before
        // failing is still used.
        listed_ = true;
        std::string why;
        if (!run_listing(program_, output_, why)) {
            std::string cmd = "LC_ALL=C " + program_ + " -a";
            issue_diag(713, false, nullptr, "call to system(\"%s\") failed: %s\n", cmd.c_str(),
                       why.c_str());
        }
    }
    return output_;
}

const char* InstalledLocales::names(int category) {
    list_.clear();
    list_.reserve(16384);
    const std::string& out = output();

    std::string last_reported;
    bool have_last = false;
    std::size_t pos = 0;
    while (pos < out.size()) {
        std::size_t nl = out.find('\n', pos);
        std::size_t end = nl == std::string::npos ? out.size() : nl;
        std::string name = out.substr(pos, end - pos);
        pos = end + 1;
        // An empty name would end the list early.
        if (name.empty() || name.find('\0') != std::string::npos) continue;
        if (category != installed_locales_all) {
            std::string reported;
            if (!loaded_locale_name(category, name, reported)) continue;
            // Drops a name only when the kept name just before it reported the same: "C" followed
            // by "POSIX" leaves "C", as both report "C". The list gets the listed name, not the
            // reported one.
            if (have_last && reported == last_reported) continue;
            last_reported = reported;
            have_last = true;
        }
        list_ += name;
        list_ += '\0';
    }
    // This extra NUL is the empty name that ends the list, also when no name was kept.
    list_ += '\0';
    return list_.c_str();
}

std::vector<std::string> InstalledLocales::all() {
    std::vector<std::string> out;
    for (const char* p = names(installed_locales_all); *p; p += std::strlen(p) + 1)
        out.emplace_back(p);
    return out;
}
