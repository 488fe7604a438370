// Locale names as users write them: the code set part compared normalised.
#include "vxlocale/names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

namespace vxlocale {

namespace {

// Follows symbolic links, since it uses stat; a path that can't be examined counts as no
// directory.
bool is_dir(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// Keeps ASCII letters, lowered, and digits, and drops every other byte, so "UTF-8" and "utf8" both
// give "utf8". The ranges are spelt out so that the result does not depend on the process's own
// locale.
std::string normalise_codeset(std::string_view codeset) {
    std::string out;
    for (char c : codeset) {
        if (c >= 'A' && c <= 'Z')
            out += char(c - 'A' + 'a');
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            out += c;
    }
    return out;
}

locale_name_parts split_locale_name(std::string_view name) {
    locale_name_parts p;
    const std::size_t dot = name.find('.');
    const std::size_t at = name.find('@');
    // With neither mark, min gives npos and the whole name is the language.
    p.language = std::string(name.substr(0, std::min(dot, at)));
    if (dot != std::string_view::npos && (at == std::string_view::npos || dot < at)) {
        // lang.codeset@modifier
        p.codeset = std::string(name.substr(dot + 1, at == std::string_view::npos ? at : at - dot - 1));
        if (at != std::string_view::npos) p.modifier = std::string(name.substr(at + 1));
    } else if (at != std::string_view::npos) {
        // lang@modifier, or the older lang@modifier.codeset
        const std::size_t dot2 = name.find('.', at);
        p.modifier = std::string(name.substr(at + 1, dot2 == std::string_view::npos ? dot2 : dot2 - at - 1));
        if (dot2 != std::string_view::npos) p.codeset = std::string(name.substr(dot2 + 1));
    }
    return p;
}

std::string locale_name_key(std::string_view name) {
    const locale_name_parts p = split_locale_name(name);
    std::string key = p.language;
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "." + s.
    if (name.find('.') != std::string_view::npos) {
        key.push_back('.');
        key += normalise_codeset(p.codeset);
    }
    if (name.find('@') != std::string_view::npos) {
        key.push_back('@');
        key += p.modifier;
    }
    return key;
}

bool same_locale_name(std::string_view a, std::string_view b) {
    return a == b || locale_name_key(a) == locale_name_key(b);
}

std::string find_locale_dir(const std::string& root, const std::string& name) {
    // These names would lead to something other than a direct entry of root.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        return std::string();
    std::string base = root.empty() ? std::string(".") : root;
    if (base.back() != '/') base += '/';
    // The exact spelling wins over any equivalent one.
    if (is_dir(base + name)) return base + name;
    // Only a name with a code set or a modifier has other spellings.
    if (name.find_first_of(".@") == std::string::npos) return std::string();
    std::vector<std::string> found;
    if (DIR* d = opendir(base.c_str())) {
        while (const dirent* e = readdir(d))
            if (e->d_name[0] != '.' && same_locale_name(e->d_name, name) &&
                is_dir(base + e->d_name))
                found.emplace_back(e->d_name);
        closedir(d);
    }
    if (found.empty()) return std::string();
    // readdir promises no order, so the smallest name is taken to make the choice repeatable:
    // "x.UTF-8" comes before "x.utf8".
    return base + *std::min_element(found.begin(), found.end());
}

std::string builtin_locale(std::string_view name) {
    if (name == "C" || name == "POSIX") return "C";
    const locale_name_parts p = split_locale_name(name);
    // The search for '@' also refuses an empty modifier, as in "C@", which the split alone does
    // not show.
    if ((p.language != "C" && p.language != "POSIX") || !p.modifier.empty() ||
        name.find('@') != std::string_view::npos)
        return std::string();
    const std::string cs = normalise_codeset(p.codeset);
    if (cs == "utf8") return "C.UTF-8";
    // "C.ANSI_X3.4-1968" is split at its first dot only, so the whole code set arrives here as
    // "ansix341968".
    if (cs == "ansix341968" || cs == "ascii" || cs == "usascii") return "C";
    return std::string();
}

}  // namespace vxlocale
