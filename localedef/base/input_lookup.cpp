// Locating the files a run reads: the character map and source the user
// named, and the files named by copy and include directives.
#include "localedef/base/input_lookup.h"

#include <dirent.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <istream>
#include <memory>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "localedef/base/text_file.h"
#include "localedef/base/working_dir.h"
#include "localedef/base/installed.h"
#include "localedef/base/diag_report.h"

namespace {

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

bool system_search() {
    const InputSearch* s = Installed<InputSearch>::get();
    return !s || s->system_data;
}

// The host's data directory of one kind, unless the search is off.
std::string host_dir(const char* dir) { return system_search() ? std::string(dir) : std::string(); }

std::string src_root_dir(const char* sub) {
    const char* root = std::getenv("VXSTD_SRC_ROOT");
    return root && *root ? std::string(root) + "/" + sub + "/" : std::string();
}

std::string installed_dir(const char* sub) {
    if (!system_search()) return std::string();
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

namespace {

// Where a map named without a '/' is looked for, in order.
std::vector<std::string> charmap_dirs() {
    return {src_root_dir("charmaps"), installed_dir("charmaps"),
            host_dir("/usr/share/i18n/charmaps/")};
}

// Whether a file reads as a character map: some line of its start is the
// CHARMAP keyword, and its first bytes hold no NUL (a compiled database).
// Scripts and notes beside the maps are not maps.
bool reads_as_charmap(const std::string& path) {
    const std::unique_ptr<std::streambuf> buf = open_text_file(path);
    if (!buf) return false;
    std::istream in(buf.get());
    constexpr std::size_t max_scan = std::size_t(1) << 20, text_probe = 4096;
    std::size_t scanned = 0;
    bool keyword = false;
    std::string line;
    while (scanned < max_scan && !(keyword && scanned >= text_probe) && std::getline(in, line)) {
        if (scanned < text_probe && line.find('\0') != std::string::npos) return false;
        scanned += line.size() + 1;
        const std::size_t first = line.find_first_not_of(" \t");
        if (first != std::string::npos && line.compare(first, 7, "CHARMAP") == 0 &&
            line.find_first_not_of(" \t\r", first + 7) == std::string::npos)
            keyword = true;
    }
    return keyword;
}

}  // namespace

std::string find_charmap(const std::string& name) { return find_named(name, charmap_dirs(), true); }

std::vector<std::string> findable_charmaps() {
    std::set<std::string> names;
    for (const std::string& dir : charmap_dirs()) {
        if (dir.empty()) continue;
        DIR* d = opendir(dir.c_str());
        if (!d) continue;
        while (const dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name.empty() || name[0] == '.') continue;
            const std::string path = dir + name;
            if (!is_regular_file(path)) continue;
            if (is_compressed_name(name)) name.erase(name.size() - 3);
            // -f NAME reads the first file its search finds: that one must
            // be a map.
            std::string found;
            if (name.empty() || names.count(name) || !found_in(charmap_dirs(), name, found) ||
                found != path || !reads_as_charmap(found))
                continue;
            names.insert(name);
        }
        closedir(d);
    }
    return {names.begin(), names.end()};
}

bool input_file_exists(const std::string& path) {
    std::string out;
    return found_file(path, out);
}

std::string find_source(const std::string& name) {
    return find_named(
        name, {src_root_dir("src"), installed_dir("src"), host_dir("/usr/share/i18n/locales/")},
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
            report_error(213, "could not retrieve current working directory\n");
        candidate = cwd;
        if (candidate.empty() || candidate.back() != '/') candidate += '/';
    }
    candidate += dirpart;
    std::string out;
    if (found_in({candidate, src_root_dir("src")}, name, out) || found_file(name, out) ||
        found_in({installed_dir("src"), host_dir("/usr/share/i18n/locales/")}, name, out))
        return out;
    return name;
}

std::string path_stem(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    return base.substr(0, base.find('.'));
}
