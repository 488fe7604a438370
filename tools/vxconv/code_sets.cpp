// Finding the code sets vxconv converts between.
#include "tools/vxconv/code_sets.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

namespace vxconv {

namespace {

namespace fs = std::filesystem;

std::string root() { return vxlocale::locale_root_from_env(); }

// "KOI8-R", "koi8_r" and "koi8r" are one name.
std::string folded(const std::string& s) {
    std::string out;
    for (unsigned char c : s)
        if (c != '-' && c != '_' && c != '.') out.push_back(static_cast<char>(std::tolower(c)));
    return out;
}

// Calls f(path, codeset) for each code set database file in `dir`.
template <class F>
void each_database(const std::string& dir, F f) {
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
        if (!e.is_regular_file(ec)) continue;
        std::shared_ptr<const vxlocale::codeset> cs;
        try {
            cs = std::make_shared<const vxlocale::codeset>(e.path().string());
        } catch (const vxlocale::error&) {
            continue;  // another kind of file
        }
        if (f(e.path(), cs)) return;
    }
}

std::shared_ptr<const vxlocale::codeset> of_locale(const vxlocale::compiled_locale& loc) {
    // The built-in C.UTF-8 converts as plain UTF-8.
    if (!loc.conv() && loc.builtin()) return nullptr;
    if (!loc.conv()) throw vxlocale::error(loc.path() + ": no codeset database");
    return loc.conv();
}

}  // namespace

std::shared_ptr<const vxlocale::codeset> open_side(const std::string& name) {
    if (folded(name) == "utf8") return nullptr;
    std::error_code ec;
    if (name.find('/') != std::string::npos) {
        if (fs::is_regular_file(name, ec)) return std::make_shared<const vxlocale::codeset>(name);
        return of_locale(vxlocale::compiled_locale(name));
    }
    const std::string path = root() + "/" + name;
    if (fs::is_regular_file(path, ec)) return std::make_shared<const vxlocale::codeset>(path);
    try {
        // A locale, its name written as users write it, or a built-in one.
        return of_locale(vxlocale::compiled_locale::named(name, root()));
    } catch (const vxlocale::error&) {
        std::shared_ptr<const vxlocale::codeset> found;
        const std::string want = folded(name);
        each_database(root(), [&](const fs::path& p, const auto& cs) {
            if (folded(p.filename().string()) != want && folded(cs->name()) != want) return false;
            found = cs;
            return true;
        });
        if (found) return found;
        throw;  // reports the missing locale
    }
}

std::vector<std::string> list_code_sets() {
    std::vector<std::string> names{"UTF-8"};
    each_database(root(), [&](const fs::path&, const auto& cs) {
        names.push_back(cs->name());
        return false;
    });
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

}  // namespace vxconv
