// The locale environment, the loader of the current locale's databases and
// the checked access to them.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "format/records.h"
#include "localedef/query/memchk.h"
#include "localedef/query/query.h"
#include "localedef/query/query_env.h"
#include "localedef/scanner/diag.h"
#include "vxlocale/database.h"
#include "vxlocale/names.h"

namespace {

uintptr_t addr_of(const void* p) { return reinterpret_cast<uintptr_t>(p); }

[[noreturn]] void bad_range(const void* p, size_t n) {
    issue_diag(399, true, nullptr, "invalid address: %p (%u bytes)\n", p,
               static_cast<unsigned>(n));
    std::abort();  // not reached: an error always throws
}

[[noreturn]] void bad_string_address(const void* p) {
    issue_diag(399, true, nullptr, "invalid string address: %p\n", p);
    std::abort();
}

[[noreturn]] void unterminated_string(const void* p) {
    issue_diag(399, true, nullptr, "invalid string at %p: no terminating NUL\n", p);
    std::abort();
}

}  // namespace

// ---- the locale environment, read once ----

void query_env_t::load() {
    if (loaded) return;
    loaded = true;
    for (int i = 0; i < count; ++i) {
        const char* v = std::getenv(names[i]);
        set[i] = v != nullptr;
        value[i] = v ? v : "";
    }
}

const char* const query_env_t::names[query_env_t::count] = {
    "LANG",        "LC_ALL",  "LC_CTYPE", "LC_COLLATE",
    "LC_TIME",     "LC_MONETARY", "LC_NUMERIC", "LC_MESSAGES"};

int query_env_t::index(const char* name) {
    for (int i = 0; i < count; ++i)
        if (std::strcmp(names[i], name) == 0) return i;
    return -1;
}

int locale_variable_for(query_env_t& env, const char* category) {
    env.load();
    if (env.set[query_env_t::lc_all] && !env.value[query_env_t::lc_all].empty())
        return query_env_t::lc_all;
    int i = query_env_t::index(category);
    if (i >= 0 && env.set[i]) return i;
    if (env.set[query_env_t::lang]) return query_env_t::lang;
    return -1;
}

std::string locale_name_for(query_env_t& env, const char* category, const char* fallback) {
    const int i = locale_variable_for(env, category);
    return i < 0 ? std::string(fallback) : env.value[i];
}

const char* const query_categories[6] = {"LC_COLLATE", "LC_CTYPE", "LC_MONETARY",
                                        "LC_NUMERIC", "LC_TIME",  "LC_MESSAGES"};

std::string locale_root() {
    const char* env_root = std::getenv("VXSTD_LOCALE_ROOT");
    return std::string(env_root ? env_root : ".") + "/";
}

bool holds_a_database(const std::string& dir) {
    for (const char* category : query_categories) {
        struct stat st;
        if (::stat((dir + "/" + category).c_str(), &st) == 0 && S_ISREG(st.st_mode)) return true;
    }
    return false;
}

// The directory of a locale name: a path as it stands, a plain name under
// the root with its code set part compared normalised; empty when there
// is none (a built-in name then stands for its built-in locale).
std::string locale_dir_of(const std::string& name) {
    if (name.find('/') != std::string::npos) return name;
    return vxlocale::find_locale_dir(locale_root(), name);
}

void warn_missing_locales(query_env_t& env, const char* program) {
    bool checked[query_env_t::count] = {};
    for (const char* category : query_categories) {
        const int var = locale_variable_for(env, category);
        if (var < 0 || checked[var]) continue;
        checked[var] = true;
        const std::string& name = env.value[var];
        // An empty name selects no locale; the built-in ones need no files.
        if (name.empty()) continue;
        const std::string dir = locale_dir_of(name);
        if (dir.empty() && !vxlocale::builtin_locale(name).empty()) continue;
        if (dir.empty() || !holds_a_database(dir))
            issue_diag(714, false, nullptr,
                       "%s: locale %s named by %s not found, the C values are printed\n",
                       program, name.c_str(), query_env_t::names[var]);
    }
}

// ---- mapping ----

const void* init_struct(QueryContext& q, const std::string& root, const char* category,
                        const char* file, size_t* size) {
    std::string name = locale_name_for(q.env, category, "C");

    std::shared_ptr<const vxlocale::database> db;
    size_t slash = name.rfind('/');
    if (slash != std::string::npos) {
        // The codeset database lies beside the locale directory.
        db = vxlocale::database::map(file ? name.substr(0, slash) + "/" + file
                                          : name + "/" + category);
    } else if (std::string dir = vxlocale::find_locale_dir(root, name); !dir.empty()) {
        // The runtime library's loader: only non-empty regular files, mapped
        // read-only; a FIFO in their place is not waited for.
        db = vxlocale::database::map(file ? root + "/" + file : dir + "/" + category);
    } else {
        // No directory of that name: C, POSIX and C.UTF-8 are built in (the
        // categories they leave out answer the C values).
        db = vxlocale::builtin_database(name, file ? file : category);
    }
    if (!db) return nullptr;
    q.mappings.push_back(db);
    if (size) *size = db->size();
    return db->data();
}

const void* init_db(QueryContext& q, const std::string& root, const char* category,
                    const char* file, size_t header_size, loaded_db_t& db) {
    db = loaded_db_t();
    size_t size = 0;
    const void* p = init_struct(q, root, category, file, &size);
    if (!p) return nullptr;
    validate(q.memchk, p, header_size);
    // The page that holds the end of the file is readable beyond it, so the
    // probe alone does not catch a short file.
    if (size < header_size) bad_range(p, header_size);
    db.base = static_cast<const unsigned char*>(p);
    db.size = size;
    return p;
}

// ---- checked access ----

const void* db_range(const loaded_db_t& db, const void* p, size_t n, size_t align) {
    uintptr_t a = addr_of(p), b = addr_of(db.base);
    if (!db.base || a < b || a - b > db.size || n > db.size - (a - b) ||
        (align > 1 && a % align != 0))
        bad_range(p, n);
    return p;
}

const char* db_string(const loaded_db_t& db, const char* s) {
    uintptr_t a = addr_of(s), b = addr_of(db.base);
    if (!db.base || a < b || a - b >= db.size) bad_string_address(s);
    if (!std::memchr(s, 0, db.size - (a - b))) unterminated_string(s);
    return s;
}

const wchar_t* db_wstring(const loaded_db_t& db, const wchar_t* s) {
    uintptr_t a = addr_of(s), b = addr_of(db.base);
    if (!db.base || a < b || a - b >= db.size || a % alignof(wchar_t) != 0)
        bad_string_address(s);
    if (!std::wmemchr(s, 0, (db.size - (a - b)) / sizeof(wchar_t))) unterminated_string(s);
    return s;
}

void check_table_visit(std::vector<bool>& seen, uint32_t table, unsigned depth,
                       unsigned max_depth) {
    if (depth > max_depth)
        issue_diag(399, true, nullptr, "invalid table chain: table %u lies deeper than %u bytes\n",
                   table, max_depth);
    if (table >= seen.size()) seen.resize(size_t(table) + 1, false);
    if (seen[table])
        issue_diag(399, true, nullptr, "invalid table chain: table %u is reached twice\n", table);
    seen[table] = true;
}

bool plain_file_name(const char* name) {
    return name && *name && !std::strchr(name, '/') && std::strcmp(name, ".") != 0 &&
           std::strcmp(name, "..") != 0;
}

// ---- loading ----

namespace {

// The extension record of LC_NUMERIC / LC_MONETARY at 24 + ext_off.
template <class T>
const T* extension(const loaded_db_t& db, const __vx_punct_t* punct) {
    const void* p = punct->get_ext();
    return static_cast<const T*>(db_range(db, p, sizeof(T), alignof(T)));
}

template <class Header>
category_names_t names_of(const char* category, const loaded_db_t& db, const Header* st) {
    return {category, &db, st ? st->codeset_name() : nullptr, st ? st->charmap_name() : nullptr};
}

}  // namespace

std::array<category_names_t, 6> category_names(const QueryContext& q) {
    return {names_of("LC_COLLATE", q.collate_db, q.collate_st),
            names_of("LC_CTYPE", q.ctype_db, q.ctype_st),
            names_of("LC_MONETARY", q.monetary_db, q.mon_st),
            names_of("LC_NUMERIC", q.numeric_db, q.num_st),
            names_of("LC_TIME", q.time_db, q.time_st),
            names_of("LC_MESSAGES", q.messages_db, q.messages_st)};
}

void load_databases(QueryContext& q) {
    if (q.databases_loaded) return;
    q.databases_loaded = true;

    const std::string root = locale_root();

    q.collate_st = init_section<__vx_collate_t>(q, root, "LC_COLLATE", nullptr, q.collate_db);
    q.ctype_st = init_section<__vx_ctype_t>(q, root, "LC_CTYPE", nullptr, q.ctype_db);
    q.mon_punct_st = init_section<__vx_punct_t>(q, root, "LC_MONETARY", nullptr, q.monetary_db);
    if (q.mon_punct_st) q.mon_st = extension<__vx_mon_t>(q.monetary_db, q.mon_punct_st);
    q.num_punct_st = init_section<__vx_punct_t>(q, root, "LC_NUMERIC", nullptr, q.numeric_db);
    if (q.num_punct_st) q.num_st = extension<__vx_num_t>(q.numeric_db, q.num_punct_st);
    q.time_st = init_section<__vx_time_t>(q, root, "LC_TIME", nullptr, q.time_db);
    q.messages_st = init_section<__vx_messages_t>(q, root, "LC_MESSAGES", nullptr, q.messages_db);

    const char* candidate = nullptr;
    const char* candidate_category = nullptr;
    for (const category_names_t& f : category_names(q)) {
        if (!f.codeset) continue;
        // Inside the file first: the probe would read whatever memory an
        // offset from a damaged header lands in.
        const char* name = db_string(*f.db, f.codeset);
        validate(q.memchk, name);
        if (candidate) {
            if (std::strcmp(candidate, name) != 0) candidate = nullptr;
        } else {
            candidate = name;
            candidate_category = f.category;
        }
    }
    // The code set name becomes a file name next to the locale directories:
    // only a plain name may do that.
    if (candidate && plain_file_name(candidate))
        q.codecvt_st =
            init_section<__vx_codecvt_t>(q, root, candidate_category, candidate, q.codecvt_db);
}
