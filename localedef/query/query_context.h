// Everything the query mode remembers while it runs: the flags of the
// command line, the mapped databases of the locale, the locale environment,
// the character maps for -h and the host locales selected for them, the
// host's installed locales (-a), the collating-element numbering and the
// diagnostics' settings (-w).
//
// locale_main makes one for the run and passes it by reference to the
// loader and every printer; nothing else in the query mode keeps state.
// Tests and fuzzers start clean by making a new one; dropping it unmaps the
// databases.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "format/reader.h"
#include "localedef/base/installed.h"
#include "localedef/charmap/installed_locales.h"
#include "localedef/query/query_env.h"
#include "localedef/scanner/diag.h"
#include "vxlocale/values.h"

class Charmap;
struct __vx_collate_t;
struct __vx_ctype_t;
struct __vx_codecvt_t;

namespace vxlocale {
class database;
}

// One mapped database file, empty when the database is absent. It is read
// through `area`, the format's checked reader: a read outside the file is
// error 399 (query_db).
struct loaded_db_t {
    vxformat::area_t area;
    explicit operator bool() const { return static_cast<bool>(area); }
    const unsigned char* base() const { return area.base(); }
    size_t size() const { return area.size(); }
};

// The character map of one category for -h, read at most once.
struct cached_charmap_t {
    std::unique_ptr<Charmap> charmap;  // null when it could not be read
    bool tried = false;                // reading was attempted
};

struct QueryContext {
    QueryContext();
    ~QueryContext();
    QueryContext(const QueryContext&) = delete;
    QueryContext& operator=(const QueryContext&) = delete;

    // ---- flags (set by locale_main before any printer runs) ----
    bool opt_categories = false;  // -c: category name lines
    bool opt_keywords = false;    // -k: keyword name before the value
    bool opt_charmaps = false;    // -h: symbolic names and the data dumps
    bool opt_equals = true;       // keyword name followed by '=' (else a blank)
    bool opt_portable = false;    // -p: portable characters by name

    // ---- mapped databases ----
    // The table categories and the codeset database, read through the
    // format's reader; their header views are null when absent.
    loaded_db_t collate_db, ctype_db, codecvt_db;
    const __vx_collate_t* collate_st = nullptr;
    const __vx_ctype_t* ctype_st = nullptr;
    const __vx_codecvt_t* codecvt_st = nullptr;
    // The text categories, read through the runtime library's reader by
    // keyword, in the order of vxformat::category_id (monetary, numeric,
    // time, messages at their ids); empty when absent.
    std::optional<vxlocale::category_values> text_values[6];
    // Everything mapped so far; the views point into these.
    std::vector<std::shared_ptr<const vxlocale::database>> mappings;
    bool databases_loaded = false;  // load_databases ran

    // ---- locale environment, read on first use ----
    query_env_t env;

    // ---- character maps for symbolic names (-h), one per category ----
    cached_charmap_t charmaps[6];
    bool warned_no_root = false;  // warning 709 for VXSTD_SRC_ROOT given
    bool warned_no_name = false;  // warning 709 for a missing map name given
    // The host locale selected for each category's map (the order of
    // charmaps[]), as the C library names it; "C" until one is.
    std::string selected_locales[6] = {"C", "C", "C", "C", "C", "C"};

    // ---- the host's installed locales (-a, and -h looking for a code set) ----
    InstalledLocales installed;

    // ---- LC_COLLATE printing ----
    unsigned element_counter = 0;  // numbers the printed collating elements, run-wide

    // ---- the numbered diagnostics of the run (-w), in use while it lives ----
    DiagSink diags;
    Installed<DiagReport> use_diags{diags};
};
