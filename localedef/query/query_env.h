// The locale environment of the query mode, read once per context.
#pragma once

#include <string>

struct query_env_t {
    enum { lang, lc_all, lc_ctype, lc_collate, lc_time, lc_monetary, lc_numeric, lc_messages,
           lc_paper, lc_name, lc_address, lc_telephone, lc_measurement, lc_identification,
           count };
    static const char* const names[count];
    static int index(const char* name);  // -1 when not one of names

    // Reads the variables on the first call; later calls keep what was read.
    void load();

    bool loaded = false;       // load ran
    bool set[count] = {};      // the variable is set (perhaps empty)
    std::string value[count];  // its value, "" when unset
};

// The locale named for `category` (a variable name such as "LC_TIME"):
// LC_ALL when set and not empty, else the category's variable when set,
// else LANG when set, else `fallback`.
std::string locale_name_for(query_env_t& env, const char* category, const char* fallback);
// The variable that names the locale of `category`, as an index into
// names, or -1 when none does.
int locale_variable_for(query_env_t& env, const char* category);

// The six categories in the order they are loaded.
extern const char* const query_categories[12];
// VXSTD_LOCALE_ROOT (or ".") followed by "/".
std::string locale_root();
// A compiled locale: a directory holding at least one category database.
bool holds_a_database(const std::string& dir);
// Warning 714 for every variable in use that names a locale which is not
// there; `program` starts the message.
void warn_missing_locales(query_env_t& env, const char* program);
