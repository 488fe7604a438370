// A locale built in a temporary directory beside its place and exchanged
// with the earlier one, and the hard links between identical category files.
#include "localedef/def/locale_stage.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "localedef/base/output_files.h"
#include "localedef/def/temp_files.h"
#include "localedef/scanner/diag.h"

namespace {

LocaleStage* active = nullptr;
std::string active_shown, active_temp;

std::string dir_part(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string base_part(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

[[noreturn]] void write_error(const std::string& path, int err) {
    issue_diag(520, true, nullptr, "could not write %s: %s\n", path.c_str(), std::strerror(err));
    throw loc_exception();  // not reached
}

// A temporary left inside a locale directory by an earlier version of the
// writer (".LC_COLLATE.a1B2c3"): not carried into the new locale.
bool old_writer_temp(const char* n) {
    if (std::strncmp(n, ".LC_", 4) != 0) return false;
    const std::size_t len = std::strlen(n);
    return len > 11 && n[len - 7] == '.';
}

bool copy_file(const std::string& from, const std::string& to, mode_t mode) {
    const int in = open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0) return false;
    const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 07777);
    bool ok = out >= 0;
    char buf[65536];
    ssize_t n;
    while (ok && (n = read(in, buf, sizeof buf)) != 0) {
        if (n < 0) {
            ok = errno == EINTR;
            continue;
        }
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t w = write(out, buf + done, std::size_t(n - done));
            if (w > 0)
                done += w;
            else if (!(w < 0 && errno == EINTR))
                ok = false;
        }
    }
    if (out >= 0 && close(out) != 0) ok = false;
    close(in);
    return ok;
}

// Everything of `from` that `to` lacks: files linked (copied where links
// fail), links made again, directories alike. False with errno set when
// something could not be kept.
bool carry_over(const std::string& from, const std::string& to, int depth) {
    DIR* d = opendir(from.c_str());
    if (!d) return false;
    std::vector<std::string> names;
    while (const dirent* e = readdir(d)) {
        const char* n = e->d_name;
        if (!std::strcmp(n, ".") || !std::strcmp(n, "..") || old_writer_temp(n) ||
            !std::strncmp(n, ".vx", 3))
            continue;
        names.push_back(n);
    }
    closedir(d);
    for (const std::string& n : names) {
        const std::string src = from + "/" + n, dst = to + "/" + n;
        struct stat st, here;
        if (lstat(dst.c_str(), &here) == 0) continue;  // written by this run
        if (lstat(src.c_str(), &st) != 0) continue;
        if (S_ISREG(st.st_mode)) {
            if (link(src.c_str(), dst.c_str()) != 0 && !copy_file(src, dst, st.st_mode))
                return false;
        } else if (S_ISLNK(st.st_mode)) {
            std::vector<char> buf(std::size_t(st.st_size) + 2);
            const ssize_t len = readlink(src.c_str(), buf.data(), buf.size());
            if (len < 0) return false;
            if (symlink(std::string(buf.data(), std::size_t(len)).c_str(), dst.c_str()) != 0)
                return false;
        } else if (S_ISDIR(st.st_mode) && depth < 8) {
            if (mkdir(dst.c_str(), st.st_mode & 07777) != 0 || !carry_over(src, dst, depth + 1))
                return false;
        }
    }
    return true;
}

bool same_bytes(int a, int b, std::uint64_t size) {
    static char x[65536], y[65536];
    for (std::uint64_t off = 0; off < size;) {
        const std::size_t want = std::size_t(std::min<std::uint64_t>(sizeof x, size - off));
        const ssize_t n = pread(a, x, want, off_t(off));
        if (n <= 0) return false;
        const ssize_t m = pread(b, y, std::size_t(n), off_t(off));
        if (m != n || std::memcmp(x, y, std::size_t(n)) != 0) return false;
        off += std::uint64_t(n);
    }
    return true;
}

}  // namespace

LocaleStage::LocaleStage(const std::string& parent, const std::string& name, bool hard_links)
    : files_(&output_files()), shown_(parent + name), target_(shown_), hard_links_(hard_links) {
    remove_stale_temps(parent);
    struct stat st;
    bool exists = lstat(shown_.c_str(), &st) == 0;
    if (exists && S_ISLNK(st.st_mode)) {
        // A locale directory that is a link stays one: the directory it
        // names is replaced.
        char* real = realpath(shown_.c_str(), nullptr);
        if (!real)
            issue_diag(405, true, nullptr, "failed to create directory %s: %s\n", shown_.c_str(),
                       std::strerror(errno));
        target_ = real;
        std::free(real);
        exists = stat(target_.c_str(), &st) == 0;
        remove_stale_temps(dir_part(target_));
    }
    if (exists && !S_ISDIR(st.st_mode))
        issue_diag(405, true, nullptr, "failed to create directory %s: %s\n", shown_.c_str(),
                   std::strerror(ENOTDIR));

    std::string templ = dir_part(target_) + temp_name("new", base_part(target_));
    {
        // A signal between creating and registering would leave it.
        cleanup_signals_held_t held;
        if (!files_->create_temp_dir(templ))
            issue_diag(405, true, nullptr, "failed to create directory %s: %s\n", shown_.c_str(),
                       std::strerror(errno));
        temp_ = templ;
        handle_ = register_temp(temp_, true);
    }
    lock_fd_ = open(temp_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    lock_temp(lock_fd_);
    // The mode of the directory it replaces, else that of a new one.
    mode_t mask = umask(0);
    umask(mask);
    chmod(temp_.c_str(), exists ? st.st_mode & 07777 : 0755 & ~mask);
    active = this;
    active_shown = shown_;
    active_temp = temp_;
}

void LocaleStage::link_late_twins() {
    DIR* d = opendir(temp_.c_str());
    if (!d) return;
    std::vector<std::string> names;
    while (const dirent* e = readdir(d))
        if (!std::strncmp(e->d_name, "LC_", 3)) names.push_back(e->d_name);
    closedir(d);
    for (const std::string& n : names) {
        const std::string path = temp_ + "/" + n;
        const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st;
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1)
            link_identical(path, fd, std::uint64_t(st.st_size));
        close(fd);
    }
}

LocaleStage::~LocaleStage() {
    if (!done_) abandon();
}

void LocaleStage::abandon() noexcept {
    done_ = true;
    if (active == this) active = nullptr;
    if (lock_fd_ >= 0) close(lock_fd_);
    lock_fd_ = -1;
    remove_tree(temp_);
    unregister_temp(handle_);
    handle_ = -1;
}

void LocaleStage::commit() {
    if (done_) return;
    // A file another run wrote at the same time as this one may be there
    // now.
    link_late_twins();
    if (active == this) active = nullptr;
    struct stat st;
    bool exists = lstat(target_.c_str(), &st) == 0;
    if (exists && !carry_over(target_, temp_, 0)) {
        const int err = errno;
        abandon();
        write_error(shown_, err);
    }
    if (!exists && files_->rename(temp_, target_) == 0) {
        abandon();  // the name is the locale's now: nothing left to remove
        return;
    }
    if (!exists && errno != EEXIST && errno != ENOTEMPTY) {
        const int err = errno;
        abandon();
        write_error(shown_, err);
    }
    {
        // Nothing stops between moving the old locale aside and putting the
        // new one in its place; SIGKILL leaves that to the next run.
        cleanup_signals_held_t held;
        if (files_->exchange(temp_, target_) != 0) {
            int err = errno;
            if (err != EINVAL && err != ENOSYS && err != ENOTSUP) {
                abandon();
                write_error(shown_, err);
            }
            // No exchange on this file system: the old locale moves aside
            // under a name the next run restores it from, then the new one
            // takes its name.
            std::string old = dir_part(target_) + temp_name("old", base_part(target_));
            if (!files_->create_temp_dir(old) || files_->rename(target_, old) != 0) {
                err = errno;
                rmdir(old.c_str());
                abandon();
                write_error(shown_, err);
            }
            if (files_->rename(temp_, target_) != 0) {
                err = errno;
                files_->rename(old, target_);
                abandon();
                write_error(shown_, err);
            }
            temp_ = old;
            rename_registered_temp(handle_, temp_);
        }
    }
    // temp_ names the earlier locale now.
    abandon();
}

std::string staged_path(const std::string& path) {
    if (!active) return path;
    if (path == active_shown) return active_temp;
    if (path.size() > active_shown.size() && path.compare(0, active_shown.size(), active_shown) == 0 &&
        path[active_shown.size()] == '/')
        return active_temp + path.substr(active_shown.size());
    return path;
}

namespace {

// The files a database at `target` may be a twin of, or none: the same
// category in the other locales of the tree, and in the locales other runs
// are building (a file there is complete once it has its name, and a link
// keeps it whatever becomes of that run); for LC_CTYPE also the shared
// LC_CTYPE files beside the locales, and for those the other way round.
std::vector<std::string> twin_candidates(const std::string& target, bool& in_parent) {
    std::vector<std::string> out;
    if (!active || !active->hard_links()) return out;
    const std::string parent = dir_part(active_temp), base = base_part(target);
    const bool category = dir_part(target) == active_temp + "/" && base.compare(0, 3, "LC_") == 0;
    in_parent = !category && dir_part(target) == parent &&
                base.find(".ctype.") != std::string::npos && base[0] != '.';
    if (!category && !in_parent) return out;
    const bool ctype = in_parent || base == "LC_CTYPE";
    DIR* d = opendir(parent.empty() ? "." : parent.c_str());
    if (!d) return out;
    const std::string own = base_part(active_temp);
    while (const dirent* e = readdir(d)) {
        const char* n = e->d_name;
        const bool building = !std::strncmp(n, ".vxnew.", 7) && n != own;
        if (n[0] == '.' && !building) continue;
        if (ctype && !building && std::strstr(n, ".ctype.") && parent + n != target)
            out.push_back(parent + n);
        out.push_back(parent + n + "/" + (in_parent ? std::string("LC_CTYPE") : base));
    }
    closedir(d);
    return out;
}

// A fresh name for a link beside `target`: in the private temporary
// directory, or a new hidden name beside a shared file.
std::string link_name(const std::string& target, bool in_parent) {
    if (!in_parent) return active_temp + "/.vxlnk." + base_part(target);
    std::string templ = dir_part(target) + temp_name("tmp", base_part(target));
    const int fd = mkostemp(templ.data(), O_CLOEXEC);
    if (fd < 0) return std::string();
    close(fd);
    return templ;
}

}  // namespace

bool link_identical(const std::string& target, int fd, std::uint64_t size) {
    bool in_parent = false;
    const std::vector<std::string> cands = twin_candidates(target, in_parent);
    if (cands.empty()) return false;
    struct stat mine;
    if (fstat(fd, &mine) != 0) return false;
    for (const std::string& cand : cands) {
        struct stat st;
        if (lstat(cand.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
            std::uint64_t(st.st_size) != size ||
            (st.st_ino == mine.st_ino && st.st_dev == mine.st_dev))
            continue;
        const int cfd = open(cand.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (cfd < 0) continue;
        struct stat cst;
        bool linked = false;
        if (fstat(cfd, &cst) == 0 && S_ISREG(cst.st_mode) && same_bytes(fd, cfd, size)) {
            // The link is checked to be the file just compared before it
            // takes the target's name.
            // Beside the shared files the link has a name of its own for a
            // moment: no signal in between.
            cleanup_signals_held_t held;
            const std::string tmp = link_name(target, in_parent);
            struct stat lst;
            if (!tmp.empty() && (unlink(tmp.c_str()) == 0 || errno == ENOENT) &&
                link(cand.c_str(), tmp.c_str()) == 0) {
                if (lstat(tmp.c_str(), &lst) == 0 && lst.st_ino == cst.st_ino &&
                    lst.st_dev == cst.st_dev && rename(tmp.c_str(), target.c_str()) == 0)
                    linked = true;
                else
                    unlink(tmp.c_str());
            }
        }
        close(cfd);
        if (linked) return true;
    }
    return false;
}
