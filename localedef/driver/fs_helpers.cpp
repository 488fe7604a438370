// Locale directories, links inside a directory, and locating the files
// named by copy and include directives.
#include "localedef/driver/fs_helpers.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "localedef/scanner/diag.h"

namespace {

// The working directory, whatever its length; empty when it cannot be had.
bool current_dir(std::string& out) {
    std::vector<char> buf(1024);
    for (;;) {
        if (getcwd(buf.data(), buf.size())) {
            out = buf.data();
            return true;
        }
        if (errno != ERANGE) return false;
        buf.resize(buf.size() * 2);
    }
}

bool is_regular_file(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// `path` or, when that is missing, its compressed form: the one that is a
// file, if any.
bool found_file(const std::string& path, std::string& out) {
    for (const std::string& p : {path, path + ".gz"}) {
        if (is_regular_file(p)) {
            out = p;
            return true;
        }
    }
    return false;
}

// `name` in the first directory of `dirs` (each ending in '/', empty ones
// skipped) that has it.
bool found_in(const std::vector<std::string>& dirs, const std::string& name, std::string& out) {
    for (const std::string& d : dirs)
        if (!d.empty() && found_file(d + name, out)) return true;
    return false;
}

std::string src_root_dir(const char* sub) {
    const char* root = std::getenv("VXSTD_SRC_ROOT");
    return root && *root ? std::string(root) + "/" + sub + "/" : std::string();
}

std::string installed_dir(const char* sub) {
    const std::string data = installed_data_dir();
    return data.empty() ? data : data + "/" + sub + "/";
}

// True when the start of a plain file holds a NUL byte: a compiled
// database, never a text file.
bool is_binary_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char buf[4096];
    in.read(buf, sizeof buf);
    return std::memchr(buf, '\0', std::size_t(in.gcount())) != nullptr;
}

// The search for a file the user named on the command line. A plain name
// found in the working directory may be the codeset database that an
// earlier run wrote there under the map's name: such a file is passed over.
std::string find_named(const std::string& name, const std::vector<std::string>& dirs,
                       bool skip_binary) {
    std::string out;
    const bool plain = name.find('/') == std::string::npos;
    if (found_file(name, out) && !(plain && skip_binary && out == name && is_binary_file(out)))
        return out;
    if (plain && found_in(dirs, name, out)) return out;
    return name;
}

}  // namespace

int makedir(const char* path) {
    if (mkdir(path, 0755) != 0 && errno != EEXIST)
        issue_diag(405, true, nullptr, "failed to create directory %s: %s\n", path,
                   std::strerror(errno));
    return 0;
}

void create_symlink(const std::string& dir, const std::string& target, const std::string& link) {
    std::string saved;
    if (!dir.empty()) {
        if (!current_dir(saved))
            issue_diag(213, true, nullptr, "could not retrieve current working directory\n");
        if (chdir(dir.c_str()) != 0)
            issue_diag(214, true, nullptr, "could not change directory to %s\n", dir.c_str());
    }
    int err = 0;
    if (symlink(target.c_str(), link.c_str()) != 0 && errno != EEXIST) err = errno;
    if (!dir.empty() && chdir(saved.c_str()) != 0)
        issue_diag(214, true, nullptr, "could not change directory to %s\n", saved.c_str());
    if (err)
        issue_diag(215, true, nullptr,
                   "could not create symbolic link to %s locale database (%s)\n", target.c_str(),
                   std::strerror(err));
}

std::string installed_data_dir() {
    static const std::string dir = [] {
        std::vector<char> buf(4096);
        const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
        if (n <= 0 || std::size_t(n) >= buf.size() - 1) return std::string();
        std::string exe(buf.data(), std::size_t(n));
        const std::string::size_type slash = exe.rfind('/');
        if (slash == std::string::npos) return std::string();
        return exe.substr(0, slash + 1) + VX_BIN_TO_DATA;
    }();
    return dir;
}

std::string find_charmap(const std::string& name) {
    return find_named(name,
                      {src_root_dir("charmaps"), installed_dir("charmaps"), "/usr/share/i18n/charmaps/"},
                      true);
}

std::string find_source(const std::string& name) {
    return find_named(name, {src_root_dir("src"), installed_dir("src"), "/usr/share/i18n/locales/"},
                      false);
}

std::string get_pathname(const std::string& name, const std::string& current_file) {
    if (!name.empty() && name[0] == '/') {
        std::string out;
        return found_file(name, out) ? out : name;
    }

    std::string::size_type slash = current_file.rfind('/');
    std::string dirpart =
        slash == std::string::npos ? std::string() : current_file.substr(0, slash + 1);
    std::string candidate;
    if (current_file.empty() || current_file[0] != '/') {
        std::string cwd;
        if (!current_dir(cwd))
            issue_diag(213, true, nullptr, "could not retrieve current working directory\n");
        candidate = cwd;
        if (candidate.empty() || candidate.back() != '/') candidate += '/';
    }
    candidate += dirpart;
    std::string out;
    if (found_in({candidate, src_root_dir("src")}, name, out) || found_file(name, out) ||
        found_in({installed_dir("src"), "/usr/share/i18n/locales/"}, name, out))
        return out;
    return name;
}
