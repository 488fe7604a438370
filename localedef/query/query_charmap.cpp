// The character map a category's database was built from, for printing
// symbolic names (-h).
#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "localedef/charmap/aliases.h"
#include "localedef/charmap/charmap.h"
#include "format/categories.h"
#include "localedef/charmap/host_locales.h"
#include "localedef/charmap/installed_locales.h"
#include "localedef/query/query.h"
#include "localedef/query/query_env.h"
#include "localedef/scanner/diag.h"
#include "vxlocale/database.h"
#include "vxlocale/names.h"

namespace {

struct category_t {
    int id;
    const char* name;
};
const category_t categories[] = {
    {LC_COLLATE, "LC_COLLATE"}, {LC_CTYPE, "LC_CTYPE"}, {LC_MONETARY, "LC_MONETARY"},
    {LC_NUMERIC, "LC_NUMERIC"}, {LC_TIME, "LC_TIME"},   {LC_MESSAGES, "LC_MESSAGES"},
};
// In the order of vxformat::category_id and query_categories.
constexpr int n_categories = sizeof categories / sizeof categories[0];
static_assert(n_categories == vxformat::category_count);
static_assert(n_categories == sizeof QueryContext::charmaps / sizeof QueryContext::charmaps[0]);

}  // namespace

int c_category(vxformat::category_id id) { return categories[static_cast<int>(id)].id; }

namespace {

int slot_of(int category) {
    for (int i = 0; i < n_categories; ++i)
        if (categories[i].id == category) return i;
    return -1;
}

// The charmap name stored in the database of the category in `slot` (""
// when absent).
std::string stored_charmap_name(const QueryContext& q, int slot) {
    return category_base(q, slot) ? category_charmap_name(q, slot) : std::string();
}

// Whether the database of the category in `slot` is a built-in one (C,
// POSIX, C.UTF-8), whose map need not exist as a file.
bool builtin_db(QueryContext& q, int slot) {
    const std::string name = locale_name_for(q.env, categories[slot].name, "C");
    const std::shared_ptr<const vxlocale::database> b =
        vxlocale::builtin_database(name, categories[slot].name);
    return b && category_base(q, slot) && b->data() == category_base(q, slot);
}

bool is_regular_file(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The code set of an installed locale, without touching the process's locale.
std::string codeset_of(const char* locale_name) {
    locale_t loc = newlocale(LC_CTYPE_MASK, locale_name, static_cast<locale_t>(0));
    if (loc == static_cast<locale_t>(0)) return std::string();
    std::string cs = nl_langinfo_l(CODESET, loc);
    freelocale(loc);
    return cs;
}

}  // namespace

void select_system_locale(QueryContext& q, int category, const std::string& locale_name,
                          const std::string& charmap_name) {
    const int slot = slot_of(category);
    if (slot < 0) return;
    std::string& selected = q.selected_locales[slot];
    if (loaded_locale_name(category, locale_name, selected)) return;
    std::string codeset = charmap_name.substr(0, charmap_name.rfind('.'));
    std::vector<std::string> aliases;
    get_cname_aliases(codeset, aliases);
    for (const std::string& n : q.installed.all()) {
        std::string cs = codeset_of(n.c_str());
        if (cs.empty()) continue;
        for (const std::string& a : aliases) {
            if (ci_compare(cs, a) == 0 && loaded_locale_name(category, n, selected)) return;
        }
    }
}

Charmap* category_charmap(QueryContext& q, int category) {
    if (!q.opt_charmaps) return nullptr;
    int slot = slot_of(category);
    if (slot < 0) return nullptr;
    q.env.load();  // the variables are read once, before anything changes them

    std::string wanted = stored_charmap_name(q, slot);
    // The name becomes a file name under VXSTD_SRC_ROOT: only a plain one.
    if (!plain_file_name(wanted.c_str())) wanted.clear();

    cached_charmap_t& c = q.charmaps[slot];
    if (c.charmap && c.charmap->get_charmap_name() == wanted) return c.charmap.get();
    if (c.tried) return c.charmap.get();
    c.tried = true;

    std::string locale_name = locale_name_for(q.env, categories[slot].name, "POSIX");
    select_system_locale(q, category, locale_name, wanted);

    const char* src_root = std::getenv("VXSTD_SRC_ROOT");
    if (!src_root) {
        if (!q.warned_no_root) issue_diag(709, false, nullptr, "VXSTD_SRC_ROOT not set\n");
        q.warned_no_root = true;
        return nullptr;
    }
    if (wanted.empty()) {
        if (!q.warned_no_name) issue_diag(709, false, nullptr, "no charmap name\n");
        q.warned_no_name = true;
        return nullptr;
    }

    // Wide values come from mbtowc under the locale just selected for the
    // category, as the compiler did; the map reader loads it for itself.
    std::string conv_locale = q.selected_locales[slot];
    if (conv_locale == "C" || conv_locale == "POSIX") conv_locale.clear();

    std::string path = std::string(src_root) + "/" + "charmaps" + "/" + wanted;
    // A built-in locale comes from no map: without one of its name the
    // values are written as they are.
    if (builtin_db(q, slot) && !is_regular_file(path)) return nullptr;
    c.charmap = std::make_unique<Charmap>(conv_locale.c_str(), path.c_str(), wanted == "utf8.cm",
                                          false, true, false);
    return c.charmap.get();
}
