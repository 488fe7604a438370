// Host locales probed without touching the process's locale: their code
// sets, the one a map's wide values come from, and the names to link to a
// new locale.
#pragma once

#include <locale.h>

#include <string>
#include <vector>

class InstalledLocales;

// A host locale of one category loaded apart from the process's (newlocale),
// freed with it. Empty when it cannot be loaded.
class HostLocale {
public:
    HostLocale() = default;
    HostLocale(int category_mask, const std::string& name);
    ~HostLocale();
    HostLocale(HostLocale&& other) noexcept;
    HostLocale& operator=(HostLocale&& other) noexcept;
    HostLocale(const HostLocale&) = delete;
    HostLocale& operator=(const HostLocale&) = delete;

    explicit operator bool() const { return loc_ != locale_t(0); }
    locale_t get() const { return loc_; }
    // Its code set (nl_langinfo CODESET); empty when none is loaded.
    std::string codeset() const;

private:
    locale_t loc_ = locale_t(0);
};

// The name the C library reports for `name` loaded for `category` (LC_xxx,
// not LC_ALL): "POSIX" is "C". False when it cannot be loaded.
bool loaded_locale_name(int category, const std::string& name, std::string& reported);

// Installed locales whose name starts like an alias of `locale` and whose
// code set is an alias of `codeset`.
void get_same_encoding_C_locale(InstalledLocales& installed, const std::string& locale,
                                const std::string& codeset, std::vector<std::string>& out);
// The first installed locale of the code set; empty when there is none.
std::string get_C_encoding_locale(InstalledLocales& installed, const std::string& codeset);
// A host locale of the code set found by name alone, without the listing
// (which means starting a program): `language` (such as "de_DE") and "C",
// each with every alias of the code set. Empty when none loads.
std::string find_C_encoding_locale(const std::string& codeset, const std::string& language);
