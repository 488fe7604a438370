// The run's temporaries: names, the registry the signal handlers clean up,
// locks, and the removal of those of dead runs.
#include "localedef/def/temp_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Fixed storage: the signal handler reads it and must not allocate.
struct temp_slot_t {
    volatile sig_atomic_t used = 0;
    bool dir = false;
    char path[PATH_MAX] = {};
};
constexpr int max_temps = 16;
temp_slot_t temps[max_temps];

constexpr int max_children = 1024;
volatile pid_t children[max_children];

// Registry changes with the cleanup signals held back, so that the handler
// never sees half an entry.
using signals_held_t = cleanup_signals_held_t;

// The handler may run while the working directory is changed for a moment
// (creating a link): registered paths are absolute.
std::string absolute(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    std::vector<char> buf(PATH_MAX);
    if (!getcwd(buf.data(), buf.size())) return path;
    std::string cwd = buf.data();
    if (cwd.back() != '/') cwd += '/';
    return cwd + path;
}

struct dirent64_t {
    ino64_t d_ino;
    off64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[1];
};

// Only system calls, so that the signal handler can use it. A directory
// is read again from its start after every pass that removed something.
bool remove_tree_at(int parent, const char* name, int depth) {
    if (unlinkat(parent, name, 0) == 0 || errno == ENOENT) return true;
    if (errno != EISDIR && errno != EPERM) return false;
    const int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    alignas(8) char buf[8192];
    for (bool removed = true; removed && depth < 32;) {
        removed = false;
        lseek(fd, 0, SEEK_SET);
        long n;
        while ((n = syscall(SYS_getdents64, fd, buf, sizeof buf)) > 0) {
            for (long off = 0; off < n;) {
                const dirent64_t* d = reinterpret_cast<const dirent64_t*>(buf + off);
                off += d->d_reclen;
                const char* e = d->d_name;
                if (e[0] == '.' && (e[1] == 0 || (e[1] == '.' && e[2] == 0))) continue;
                if (remove_tree_at(fd, e, depth + 1)) removed = true;
            }
        }
    }
    close(fd);
    return unlinkat(parent, name, AT_REMOVEDIR) == 0 || errno == ENOENT;
}

void on_signal(int sig) {
    const int saved = errno;
    for (int i = 0; i < max_children; ++i)
        if (children[i] > 0) kill(children[i], SIGTERM);
    for (int i = 0; i < max_children; ++i)
        if (children[i] > 0) waitpid(children[i], nullptr, 0);
    for (temp_slot_t& t : temps) {
        if (!t.used) continue;
        if (t.dir)
            remove_tree_at(AT_FDCWD, t.path, 0);
        else
            unlink(t.path);
    }
    errno = saved;
    signal(sig, SIG_DFL);
    raise(sig);
}

// ".vxKIND.PID.BASE.XXXXXX": the kind, the pid and the base.
bool parse_temp_name(const char* name, char& kind, pid_t& pid, std::string& base) {
    if (std::strncmp(name, ".vx", 3) != 0) return false;
    if (std::strncmp(name + 3, "tmp.", 4) == 0)
        kind = 't';
    else if (std::strncmp(name + 3, "new.", 4) == 0)
        kind = 'n';
    else if (std::strncmp(name + 3, "old.", 4) == 0)
        kind = 'o';
    else
        return false;
    const char* p = name + 7;
    long v = 0;
    const char* digits = p;
    while (*p >= '0' && *p <= '9' && v < 100000000) v = v * 10 + (*p++ - '0');
    if (p == digits || *p != '.' || v <= 0) return false;
    pid = static_cast<pid_t>(v);
    const std::string rest = p + 1;
    if (rest.size() < 8 || rest[rest.size() - 7] != '.') return false;
    base = rest.substr(0, rest.size() - 7);
    return true;
}

bool alive(pid_t pid) { return kill(pid, 0) == 0 || errno == EPERM; }

// A live owner holds the lock on its temporary.
bool locked(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    const bool busy = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd);
    return busy;
}

}  // namespace

cleanup_signals_held_t::cleanup_signals_held_t() {
    sigset_t s;
    sigemptyset(&s);
    sigaddset(&s, SIGINT);
    sigaddset(&s, SIGTERM);
    sigaddset(&s, SIGHUP);
    sigprocmask(SIG_BLOCK, &s, &old);
}

cleanup_signals_held_t::~cleanup_signals_held_t() { sigprocmask(SIG_SETMASK, &old, nullptr); }

std::string temp_name(const char* kind, const std::string& base) {
    // Cut so that a long base still leaves room within the name limit.
    return std::string(".vx") + kind + "." + std::to_string(getpid()) + "." +
           base.substr(0, 200) + ".XXXXXX";
}

int register_temp(const std::string& path, bool is_dir) {
    const std::string abs = absolute(path);
    if (abs.size() >= PATH_MAX) return -1;
    signals_held_t held;
    for (int i = 0; i < max_temps; ++i) {
        if (temps[i].used) continue;
        std::memcpy(temps[i].path, abs.c_str(), abs.size() + 1);
        temps[i].dir = is_dir;
        temps[i].used = 1;
        return i;
    }
    return -1;
}

void unregister_temp(int handle) {
    if (handle < 0 || handle >= max_temps) return;
    signals_held_t held;
    temps[handle].used = 0;
}

void rename_registered_temp(int handle, const std::string& path) {
    if (handle < 0 || handle >= max_temps) return;
    const std::string abs = absolute(path);
    signals_held_t held;
    if (abs.size() >= PATH_MAX) {
        temps[handle].used = 0;
        return;
    }
    std::memcpy(temps[handle].path, abs.c_str(), abs.size() + 1);
}

void register_child(pid_t pid) {
    signals_held_t held;
    for (int i = 0; i < max_children; ++i) {
        if (children[i] > 0) continue;
        children[i] = pid;
        return;
    }
}

void unregister_child(pid_t pid) {
    signals_held_t held;
    for (int i = 0; i < max_children; ++i)
        if (children[i] == pid) children[i] = 0;
}

void forget_parent_registries() {
    signals_held_t held;
    for (int i = 0; i < max_children; ++i) children[i] = 0;
    for (temp_slot_t& t : temps) t.used = 0;
}

void install_cleanup_handlers() {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    // One cleanup at a time, whichever signal comes next.
    sigaddset(&sa.sa_mask, SIGINT);
    sigaddset(&sa.sa_mask, SIGTERM);
    sigaddset(&sa.sa_mask, SIGHUP);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old;
        // A signal ignored by whoever started us stays ignored (nohup).
        if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        sigaction(sig, &sa, nullptr);
    }
    signal(SIGXFSZ, SIG_IGN);
}

bool remove_tree(const std::string& path) { return remove_tree_at(AT_FDCWD, path.c_str(), 0); }

void remove_stale_temps(const std::string& dir) {
    const std::string prefix = dir.empty() ? std::string() : dir.back() == '/' ? dir : dir + "/";
    DIR* d = opendir(prefix.empty() ? "." : prefix.c_str());
    if (!d) return;
    std::vector<std::string> names;
    while (const dirent* e = readdir(d))
        if (std::strncmp(e->d_name, ".vx", 3) == 0) names.push_back(e->d_name);
    closedir(d);
    for (const std::string& n : names) {
        char kind;
        pid_t pid;
        std::string base;
        if (!parse_temp_name(n.c_str(), kind, pid, base)) continue;
        if (pid == getpid() || alive(pid)) continue;
        const std::string path = prefix + n;
        if (locked(path)) continue;
        if (kind == 'o' && base.size() < 200) {
            // Killed between moving the old locale aside and putting the
            // new one in its place: the old one goes back.
            struct stat st;
            const std::string target = prefix + base;
            if (lstat(target.c_str(), &st) != 0 && errno == ENOENT &&
                rename(path.c_str(), target.c_str()) == 0)
                continue;
        }
        remove_tree(path);
    }
}

void lock_temp(int fd) {
    if (fd >= 0) flock(fd, LOCK_EX | LOCK_NB);
}
