// Locale directories, links inside a directory, and locating the files
// named by copy and include directives.
#include "localedef/driver/fs_helpers.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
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

std::string get_pathname(const std::string& name, const std::string& current_file) {
    if (!name.empty() && name[0] == '/') return name;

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
    candidate += name;
    if (is_regular_file(candidate)) return candidate;

    const char* root = std::getenv("VXSTD_SRC_ROOT");
    if (root && *root) {
        candidate = std::string(root) + "/" + "src" + "/" + name;
        if (is_regular_file(candidate)) return candidate;
    }
    return name;
}

int unnamed_temp_file() {
    const char* dir = std::getenv("TMPDIR");
    std::string name = std::string(dir && *dir ? dir : "/tmp") + "/vx-XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd >= 0) unlink(name.c_str());
    return fd;
}
