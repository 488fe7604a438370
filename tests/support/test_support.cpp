/*
 * Gives the tests scratch directories, whole-file reads and writes, and child programs run with
 * their output captured. Programs are started through run(): it opens three pipes, spawns the
 * child with its own files and environment, exchanges data until both outputs close, then reaps
 * the child and returns its status and texts. The wrappers for localedef and the charmap generator
 * build their argument lists for it.
 */
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <filesystem>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vxtest {

const char* localedef_path() { return VX_LOCALEDEF; }
const char* locale_path() { return VX_LOCALE; }
const char* mkcharmap_path() { return VX_MKCHARMAP; }
const char* source_dir() { return VX_SOURCE_DIR; }
const char* binary_dir() { return VX_BINARY_DIR; }

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp overwrites the Xs in place, so it needs a writable,
    // null-terminated copy.
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/vxtest.XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data()))
        throw std::system_error(errno, std::generic_category(), "mkdtemp");
    path_ = buf.data();
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::file(const std::string& name) const { return path_ + "/" + name; }

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream ss;
    // For an empty file this insertion sets failbit on ss, but str() still returns an empty
    // string.
    ss << in.rdbuf();
    return ss.str();
}

void write_file(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + path);
    out << content;
}

bool file_exists(const std::string& path) {
    struct stat st;
    // lstat does not follow links, so a dangling symbolic link counts as existing.
    return lstat(path.c_str(), &st) == 0;
}

namespace {

// The three pipes of a child: its standard input, output and error.
struct Pipes {
    // In each pair [0] is the read end and [1] the write end, so the child uses in[0], out[1] and
    // err[1].
    int in[2], out[2], err[2];
};

// The spawn's file actions: the pipes on 0, 1 and 2, all else of them closed,
// and the working directory.
void child_files(posix_spawn_file_actions_t& fa, const Pipes& p, const RunOptions& opts) {
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, p.in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, p.out[1], 1);
    posix_spawn_file_actions_adddup2(&fa, p.err[1], 2);
    // The actions run in the order added, so the closes must follow the copies. If the child kept
    // in[1], its standard input would never reach end of file.
    for (int fd : {p.in[0], p.in[1], p.out[0], p.out[1], p.err[0], p.err[1]})
        posix_spawn_file_actions_addclose(&fa, fd);
    if (!opts.cwd.empty()) posix_spawn_file_actions_addchdir_np(&fa, opts.cwd.c_str());
}

// Environment: ours, minus the unset names, with the set ones replacing.
std::vector<std::string> child_environment(const RunOptions& opts) {
    std::vector<std::string> env;
    auto name_of = [](const std::string& kv) { return kv.substr(0, kv.find('=')); };
    for (char** e = environ; *e; ++e) {
        std::string kv = *e, n = name_of(kv);
        // With LANG=C in set_env, an inherited LANG=de_DE is dropped here and LANG=C is appended
        // below. A name both unset and set ends up set.
        bool drop = false;
        for (const auto& u : opts.unset_env) drop |= (u == n);
        for (const auto& s : opts.set_env) drop |= (name_of(s) == n);
        if (!drop) env.push_back(kv);
    }
    for (const auto& s : opts.set_env) env.push_back(s);
    return env;
}

// The strings as a null-terminated array of pointers into them.
std::vector<char*> pointers_to(std::vector<std::string>& strings) {
    std::vector<char*> v;
    for (auto& s : strings) v.push_back(s.data());
    v.push_back(nullptr);
    return v;
}

// Feeds `input` and drains both outputs together so that no pipe fills up;
// closes the parent's ends.
void exchange(const Pipes& p, const std::string& input, RunResult& r) {
    size_t in_done = 0;
    int in_fd = p.in[1];
    // With no input the child sees end of file at once. Otherwise writes must not block: a child
    // stuck on a full output pipe would wait for a parent stuck on its input.
    if (input.empty()) { close(in_fd); in_fd = -1; }
    else fcntl(in_fd, F_SETFL, O_NONBLOCK);
    bool out_open = true, err_open = true;
    while (out_open || err_open) {
        pollfd fds[3];
        int n = 0;
        if (out_open) fds[n++] = {p.out[0], POLLIN, 0};
        if (err_open) fds[n++] = {p.err[0], POLLIN, 0};
        if (in_fd >= 0) fds[n++] = {in_fd, POLLOUT, 0};
        if (poll(fds, n, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < n; ++i) {
            // Any event counts, not just POLLIN: a closed pipe may report only POLLHUP, and the
            // read below then returns 0.
            if (!fds[i].revents) continue;
            if (fds[i].fd == in_fd) {
                ssize_t w = write(in_fd, input.data() + in_done, input.size() - in_done);
                if (w > 0) in_done += size_t(w);
                // A write may take only part of the input, and the next one goes on from in_done.
                // An error or the last byte closes the pipe, which gives the child end of file.
                if (w < 0 || in_done == input.size()) { close(in_fd); in_fd = -1; }
                continue;
            }
            char buf[65536];
            ssize_t got = read(fds[i].fd, buf, sizeof buf);
            bool is_out = fds[i].fd == p.out[0];
            if (got <= 0) {
                (is_out ? out_open : err_open) = false;
            } else {
                (is_out ? r.out : r.err).append(buf, size_t(got));
            }
        }
    }
    // The input is still open here if the child closed both outputs before taking all of it.
    if (in_fd >= 0) close(in_fd);
    close(p.out[0]);
    close(p.err[0]);
}

}  // namespace

RunResult run(const std::vector<std::string>& argv, const RunOptions& opts) {
    Pipes p;
    if (pipe(p.out) || pipe(p.err) || pipe(p.in))
        throw std::system_error(errno, std::generic_category(), "pipe");

    posix_spawn_file_actions_t fa;
    child_files(fa, p, opts);
    std::vector<std::string> env = child_environment(opts);
    std::vector<std::string> argv_copy = argv;
    // The arrays point into env and argv_copy, which must stay alive and unchanged until the
    // spawn. argv must hold at least the program name.
    std::vector<char*> envp = pointers_to(env), args = pointers_to(argv_copy);

    pid_t pid;
    // Errors come back as the return value, not in errno. A name without a slash is searched for
    // in PATH.
    int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    // The parent must drop the child's ends before exchange(): its own copy of a write end would
    // keep that output from ever reaching end of file.
    close(p.in[0]);
    close(p.out[1]);
    close(p.err[1]);
    RunResult r;
    if (rc != 0) {
        close(p.in[1]);
        close(p.out[0]);
        close(p.err[0]);
        r.status = 127;
        r.err = std::string("spawn failed: ") + std::strerror(rc);
        return r;
    }
    exchange(p, opts.input, r);
    int st = 0;
    while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {}
    // A child killed by signal 9 gives 137, as in a shell.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return r;
}

RunResult localedef(const std::vector<std::string>& args, const RunOptions& opts) {
    std::vector<std::string> argv = {localedef_path()};
    argv.insert(argv.end(), args.begin(), args.end());
    return run(argv, opts);
}

RunResult compile_locale(const std::vector<std::string>& options, const std::string& map,
                         const std::string& source, const std::string& out,
                         const RunOptions& opts) {
    std::vector<std::string> args = options;
    args.insert(args.end(), {"-f", map, "-i", source, out});
    return localedef(args, opts);
}

std::string bundled_nls() { return std::string(source_dir()) + "/nls"; }

RunResult compile_bundled(const std::string& out, const std::vector<std::string>& options) {
    const std::string nls = bundled_nls();
    std::vector<std::string> args = options;
    args.insert(args.end(), {"-g", "-m", nls + "/creation_list", "-r", nls + "/charmaps", "-s",
                             nls + "/src", "-d", out});
    return localedef(args);
}

void make_charmap(const std::string& code_set, const std::string& out_path,
                  const std::vector<std::string>& extra) {
    std::vector<std::string> argv = {mkcharmap_path()};
    argv.insert(argv.end(), extra.begin(), extra.end());
    argv.push_back(code_set);
    RunResult r = run(argv);
    // ASSERT_EQ returns only from this function: after a failure out_path is not written, but the
    // caller goes on.
    ASSERT_EQ(r.status, 0) << "charmap generator failed for " << code_set << ": " << r.err;
    write_file(out_path, r.out);
}


std::map<std::string, std::string> tree_snapshot(const std::string& root, bool link_names) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> t;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const std::string rel = e.path().lexically_relative(root).string();
        // Links are tested first because is_regular_file follows them. Directories get no entry of
        // their own, so an empty one leaves no trace.
        if (e.is_symlink()) {
            // With root /tmp/a, a link to /tmp/a/x/y is recorded as "-> $OUT/x/y", so trees under
            // different roots can compare equal. With link_names only y is kept.
            std::string to = fs::read_symlink(e.path()).string();
            if (link_names)
                to = fs::path(to).filename().string();
            else if (to.rfind(root + "/", 0) == 0)
                to = "$OUT" + to.substr(root.size());
            t[rel] = "-> " + to;
        } else if (e.is_regular_file()) {
            t[rel] = read_file(e.path().string());
        }
    }
    return t;
}

}  // namespace vxtest
