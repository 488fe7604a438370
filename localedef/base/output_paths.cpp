// Locale directories and the links beside them, and the parts of a locale
// operand.
#include "localedef/base/output_paths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "localedef/base/working_dir.h"
#include "localedef/base/diag_report.h"

// Creates directories and symbolic links, and takes locale paths apart. Failures to create go to
// report_error, which throws, so a normal return means success; a name that already exists counts
// as success too. The path functions work on the text alone, except that split_locale_path asks
// the file system when a path does not end in a name.
int makedir(const char* path) {
    if (mkdir(path, 0755) != 0 && errno != EEXIST)
        report_error(405, "failed to create directory %s: %s\n", path, std::strerror(errno));
    return 0;
}

void create_symlink(const std::string& dir, const std::string& target, const std::string& link) {
    std::string saved;
    if (!dir.empty()) {
        if (!current_dir(saved))
            report_error(213, "could not retrieve current working directory\n");
        if (chdir(dir.c_str()) != 0)
            report_error(214, "could not change directory to %s\n", dir.c_str());
    }
    // The error is kept until the working directory is restored, since report_error throws and the
    // chdir may overwrite errno.
    int err = 0;
    if (symlink(target.c_str(), link.c_str()) != 0 && errno != EEXIST) err = errno;
    if (!dir.empty() && chdir(saved.c_str()) != 0)
        report_error(214, "could not change directory to %s\n", saved.c_str());
    if (err)
        report_error(215, "could not create symbolic link to %s locale database (%s)\n",
                     target.c_str(), std::strerror(err));
}

// Resolves "." and ".." textually: "/a/./b/../c/" gives dir "/a/" and name "c".
void split_locale_path(const std::string& path, std::string& dir, std::string& name) {
    const bool absolute = !path.empty() && path[0] == '/';
    std::vector<std::string> parts;
    for (std::string::size_type at = 0; at <= path.size();) {
        std::string::size_type end = path.find('/', at);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(at, end - at);
        at = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == ".." && !parts.empty() && parts.back() != "..")
            parts.pop_back();
        else if (part != ".." || !absolute)  // "/.." is "/"
            parts.push_back(part);
    }
    // In /x/y the path "." leaves no parts; realpath gives "/x/y", so the result is dir "../" and
    // name "y".
    if (parts.empty() || parts.back() == "..") {
        // The directory has no name here: go up once more and name it.
        std::string here = absolute ? "/" : "";
        for (const std::string& p : parts) here += p + "/";
        if (here.empty()) here = "./";
        if (char* real = ::realpath(here.c_str(), nullptr)) {
            const std::string r = real;
            std::free(real);
            const std::string::size_type slash = r.rfind('/');
            if (r != "/" && slash != std::string::npos) {
                parts.push_back("..");
                parts.push_back(r.substr(slash + 1));
            }
        }
    }
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "x" + s.
    dir.clear();
    if (absolute) dir.push_back('/');
    name.clear();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i + 1 < parts.size()) {
            dir += parts[i];
            dir.push_back('/');
        } else
            name = parts[i];
    }
    // Without parts, "/" keeps dir "/" and an empty name.
    if (name.empty() && !absolute) name.assign(1, '.');  // the root, or an unnamed directory
}

// Keeps the final slash: "/x/y/" gives "/x/", and a bare "y" gives an empty string.
std::string locale_parent_dir(const std::string& dir) {
    std::string locale_dir = dir;
    while (locale_dir.size() > 1 && locale_dir.back() == '/') locale_dir.pop_back();
    const std::string::size_type end = locale_dir.rfind('/');
    return end == std::string::npos ? std::string() : locale_dir.substr(0, end + 1);
}
