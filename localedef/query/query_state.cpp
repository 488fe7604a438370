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

#include "format/categories.h"
#include "format/records.h"
#include "localedef/query/query.h"
#include "localedef/query/query_env.h"
#include "localedef/scanner/diag.h"
#include "vxlocale/database.h"
#include "vxlocale/names.h"

namespace {

// Error 399 for a read outside a file; the texts name the address the
// offset led to.
void report_damage(const void*, const vxformat::damage_t& d) {
    const void* at = reinterpret_cast<const void*>(d.address);
    switch (d.kind) {
    case vxformat::damage_kind::string_address:
        issue_diag(399, true, nullptr, "invalid string address: %p\n", at);
        break;
    case vxformat::damage_kind::unterminated:
        issue_diag(399, true, nullptr, "invalid string at %p: no terminating NUL\n", at);
        break;
    case vxformat::damage_kind::table_depth:
        issue_diag(399, true, nullptr,
                   "invalid table chain: table %u lies deeper than %u bytes\n", d.table,
                   d.max_depth);
        break;
    case vxformat::damage_kind::table_twice:
        issue_diag(399, true, nullptr, "invalid table chain: table %u is reached twice\n",
                   d.table);
        break;
    case vxformat::damage_kind::range:
    case vxformat::damage_kind::structure:
        issue_diag(399, true, nullptr, "invalid address: %p (%u bytes)\n", at,
                   static_cast<unsigned>(d.length));
        break;
    }
}

}  // namespace

loaded_db_t query_db(const unsigned char* base, size_t size) {
    loaded_db_t db;
    db.area = vxformat::area_t(base, size, report_damage, nullptr);
    return db;
}

void damaged_value(const char* message) {
    issue_diag(399, true, nullptr, "%s\n", message);
    std::abort();  // not reached: an error always throws
}

// ---- the locale environment, read once ----

void query_env_t::load() {
    if (loaded) return;
    loaded = true;
    for (int i = 0; i < count; ++i) {
        const char* v = std::getenv(names[i]);
        // Kept apart from the value because an unset variable and an empty one both store "", yet
        // the lookup treats them differently.
        set[i] = v != nullptr;
        value[i] = v ? v : "";
    }
}

// The order must match the enum in query_env_t: one index selects the name here and the entries in
// set and value.
const char* const query_env_t::names[query_env_t::count] = {
    "LANG",        "LC_ALL",  "LC_CTYPE", "LC_COLLATE",
    "LC_TIME",     "LC_MONETARY", "LC_NUMERIC", "LC_MESSAGES"};

int query_env_t::index(const char* name) {
    for (int i = 0; i < count; ++i)
        if (std::strcmp(names[i], name) == 0) return i;
    return -1;
}

// Returns the variable rather than its value, so that warn_missing_locales can name it and test it
// once. With LC_ALL="", LC_TIME="fr" and LANG="en", LC_TIME gives the lc_time index, while
// LC_NUMERIC, if unset, gives lang.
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

// The trailing slash is part of the result, so callers append a locale name directly.
std::string locale_root() {
    const char* env_root = std::getenv("VXSTD_LOCALE_ROOT");
    return std::string(env_root ? env_root : ".") + "/";
}

bool holds_a_database(const std::string& dir) {
    for (const char* category : query_categories) {
        struct stat st;
        // A directory with a category's name does not count, but a symbolic link to a regular file
        // does, since stat follows links.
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

std::shared_ptr<const vxlocale::database> init_struct(QueryContext& q, const std::string& root,
                                                      const char* category, const char* file) {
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
    if (db) q.mappings.push_back(db);
    return db;
}

bool plain_file_name(const char* name) {
    return name && *name && !std::strchr(name, '/') && std::strcmp(name, ".") != 0 &&
           std::strcmp(name, "..") != 0;
}

// ---- loading ----

namespace {

// A table category (or the codeset database) whose file must hold at least
// its header H (error 399 otherwise); null when absent.
template <class H>
const H* init_table(QueryContext& q, const std::string& root, const char* category,
                    const char* file, loaded_db_t& db) {
    db = loaded_db_t();
    const std::shared_ptr<const vxlocale::database> f = init_struct(q, root, category, file);
    if (!f) return nullptr;
    db = query_db(f->data(), f->size());
    db.area.need(0, sizeof(H), category);
    return reinterpret_cast<const H*>(f->data());
}

// A text category, its records checked before any value is read.
void init_text(QueryContext& q, const std::string& root, vxformat::category_id id) {
    const char* name = vxformat::category(id).name;
    const std::shared_ptr<const vxlocale::database> f = init_struct(q, root, name, nullptr);
    if (f)
        q.text_values[static_cast<int>(id)].emplace(
            read_value([&] { return vxlocale::category_values(f, name); }));
}

const std::optional<vxlocale::category_values>& text_of(const QueryContext& q, int index) {
    return q.text_values[static_cast<int>(vxformat::find_category(query_categories[index])->id)];
}

}  // namespace

const unsigned char* category_base(const QueryContext& q, int index) {
    if (index == 0) return q.collate_db.base();
    if (index == 1) return q.ctype_db.base();
    const auto& t = text_of(q, index);
    return t ? t->file().data() : nullptr;
}

namespace {

// The code set name (or, with `charmap`, the character map name) the
// database of the category at `index` records.
std::string stored_name(const QueryContext& q, int index, bool charmap) {
    const char* what = charmap ? "charmap" : "codeset";
    if (index < 2) {
        const loaded_db_t& db = index == 0 ? q.collate_db : q.ctype_db;
        const uint64_t data = index == 0 ? sizeof(__vx_collate_t) : sizeof(__vx_ctype_t);
        // Both headers begin with codeset_off and charmap_off.
        const uint32_t off = db.area.word(charmap ? 4 : 0, what);
        return std::string(db.area.string(data + off, what));
    }
    const vxlocale::category_values& t = *text_of(q, index);
    return read_value([&] { return charmap ? t.charmap_name() : t.codeset_name(); });
}

}  // namespace

std::string category_codeset(const QueryContext& q, int index) {
    return stored_name(q, index, false);
}

std::string category_charmap_name(const QueryContext& q, int index) {
    return stored_name(q, index, true);
}

void load_databases(QueryContext& q) {
    if (q.databases_loaded) return;
    q.databases_loaded = true;

    const std::string root = locale_root();

    q.collate_st = init_table<__vx_collate_t>(q, root, "LC_COLLATE", nullptr, q.collate_db);
    q.ctype_st = init_table<__vx_ctype_t>(q, root, "LC_CTYPE", nullptr, q.ctype_db);
    for (const vxformat::category_info_t& c : vxformat::categories)
        if (c.text) init_text(q, root, c.id);

    // Disagreeing names drop the candidate; a later one may start anew.
    std::string candidate;
    const char* candidate_category = nullptr;
    bool have = false;
    for (int i = 0; i < 6; ++i) {
        if (!category_base(q, i)) continue;
        const std::string name = category_codeset(q, i);
        if (have) {
            if (candidate != name) have = false;
        } else {
            candidate = name;
            candidate_category = query_categories[i];
            have = true;
        }
    }
    // The code set name becomes a file name next to the locale directories:
    // only a plain name may do that.
    if (have && plain_file_name(candidate.c_str()))
        q.codecvt_st = init_table<__vx_codecvt_t>(q, root, candidate_category, candidate.c_str(),
                                                  q.codecvt_db);
}
