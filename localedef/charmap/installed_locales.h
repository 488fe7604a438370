// The installed system locales as the host's locale utility lists them.
#pragma once

#include <string>
#include <vector>

// The InstalledLocales::names category that selects every listed name.
inline constexpr int installed_locales_all = int(0xDEADBEEFu);

// The listing of one run: the program runs (with "-a" and LC_ALL=C) at
// the first question only; later ones reuse its output (warning 713, when
// it fails, comes once). The set of installed locales does not change
// during a run.
class InstalledLocales {
public:
    // Program run to list the locales; empty means /usr/bin/locale. Drops
    // the remembered listing. For tests.
    void set_program(const std::string& path);

    // Consecutive NUL-terminated names ending with an empty one; valid
    // until the next call. With a category other than installed_locales_all
    // only the names a locale of that category loads from, each reported
    // name once in a row.
    const char* names(int category);
    // Every listed name.
    std::vector<std::string> all();

private:
    const std::string& output();

    std::string program_ = "/usr/bin/locale";
    bool listed_ = false;
    std::string output_;
    std::string list_;
};
