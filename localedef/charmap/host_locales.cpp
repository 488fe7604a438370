// Host locales probed without touching the process's locale: their code
// sets, the one a map's wide values come from, and the names to link to a
// new locale.
#include "localedef/charmap/host_locales.h"

#include <langinfo.h>

#include <string>
#include <vector>

#include "localedef/charmap/aliases.h"
#include "localedef/charmap/installed_locales.h"

namespace {

// Loads host locales as separate objects and picks them by code set, comparing what the loaded
// locale reports with the aliases of the wanted code set. HostLocale owns the handle, so each
// probe is freed when its object goes out of scope. Two of the searches walk the installed
// listing, while find_C_encoding_locale builds candidate names and needs no listing. A locale that
// does not load is passed over without a message.
bool codeset_in(const char* cs, const std::vector<std::string>& names) {
    if (!cs) return false;
    for (const auto& n : names)
        if (ci_compare(cs, n.c_str()) == 0) return true;
    return false;
}

// Categories not listed, LC_ALL among them, give 0, which loaded_locale_name treats as a failure.
int mask_of(int category) {
    switch (category) {
    case LC_CTYPE: return LC_CTYPE_MASK;
    case LC_NUMERIC: return LC_NUMERIC_MASK;
    case LC_TIME: return LC_TIME_MASK;
    case LC_COLLATE: return LC_COLLATE_MASK;
    case LC_MONETARY: return LC_MONETARY_MASK;
    case LC_MESSAGES: return LC_MESSAGES_MASK;
    default: return 0;
    }
}

// Whether `name` loads as a locale whose code set is one of `cnames`.
bool has_codeset(const std::string& name, const std::vector<std::string>& cnames) {
    const HostLocale loc(LC_CTYPE_MASK, name);
    return loc && codeset_in(loc.codeset().c_str(), cnames);
}

}  // namespace

// A base of 0 makes newlocale create a fresh object; on failure it returns 0, which is the empty
// state.
HostLocale::HostLocale(int category_mask, const std::string& name)
    : loc_(newlocale(category_mask, name.c_str(), locale_t(0))) {}

HostLocale::~HostLocale() {
    if (loc_ != locale_t(0)) freelocale(loc_);
}

// The source is emptied so that just one object frees the handle.
HostLocale::HostLocale(HostLocale&& other) noexcept : loc_(other.loc_) { other.loc_ = locale_t(0); }

HostLocale& HostLocale::operator=(HostLocale&& other) noexcept {
    // Without this test a self-move would free the handle and then keep using it.
    if (this != &other) {
        if (loc_ != locale_t(0)) freelocale(loc_);
        loc_ = other.loc_;
        other.loc_ = locale_t(0);
    }
    return *this;
}

std::string HostLocale::codeset() const {
    if (loc_ == locale_t(0)) return std::string();
    const char* cs = nl_langinfo_l(CODESET, loc_);
    return cs ? cs : "";
}

bool loaded_locale_name(int category, const std::string& name, std::string& reported) {
    const int mask = mask_of(category);
    if (!mask) return false;
    const HostLocale loc(mask, name);
    if (!loc) return false;
    const char* n = nl_langinfo_l(_NL_LOCALE_NAME(category), loc.get());
    // Copied into the string while loc is alive, since the text may belong to the locale freed on
    // return.
    reported = n ? n : name;
    return true;
}

void get_same_encoding_C_locale(InstalledLocales& installed, const std::string& locale,
                                const std::string& codeset, std::vector<std::string>& out) {
    std::vector<std::string> lnames, cnames;
    get_lname_aliases(locale, lnames);
    get_cname_aliases(codeset, cnames);
    for (const auto& n : installed.all()) {
        for (const auto& l : lnames) {
            // The name is tested first, so locales are loaded only for names that match.
            if (!prefix_match(n, l)) continue;
            const HostLocale loc(LC_CTYPE_MASK, n);
            if (!loc) continue;
            if (codeset_in(loc.codeset().c_str(), cnames)) {
                out.push_back(n);
                // One matching alias is enough; going on could add the same name twice.
                break;
            }
        }
    }
}

std::string get_C_encoding_locale(InstalledLocales& installed, const std::string& codeset) {
    std::vector<std::string> cnames;
    get_cname_aliases(codeset, cnames);
    for (const auto& n : installed.all())
        if (has_codeset(n, cnames)) return n;
    return std::string();
}

std::string find_C_encoding_locale(const std::string& codeset, const std::string& language) {
    std::vector<std::string> cnames;
    get_cname_aliases(codeset, cnames);
    std::vector<std::string> langs;
    if (!language.empty() && language.find('/') == std::string::npos) langs.push_back(language);
    langs.push_back("C");
    for (const std::string& l : langs)
        for (const std::string& cs : cnames) {
            // With language "de_DE" and the alias "UTF-8" this tries "de_DE.UTF-8", and "C.UTF-8"
            // once the aliases for the language are used up. The loaded locale's own code set
            // decides, not the name.
            const std::string name = l + "." + cs;
            if (has_codeset(name, cnames)) return name;
        }
    return std::string();
}
