// Everything the query mode remembers while it runs: the flags of the
// command line, the mapped databases of the locale, the locale environment,
// the character maps for -h and the host locales selected for them, the
// host's installed locales (-a), the collating-element numbering, the
// memory probe and the diagnostics' settings (-w).
//
// locale_main makes one for the run and passes it by reference to the
// loader and every printer; nothing else in the query mode keeps state.
// Tests and fuzzers start clean by making a new one; dropping it unmaps the
// databases and closes the memory probe's scratch file.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "localedef/base/installed.h"
#include "localedef/charmap/installed_locales.h"
#include "localedef/query/memchk.h"
#include "localedef/query/query_env.h"
#include "localedef/scanner/diag.h"

class Charmap;
struct __vx_collate_t;
struct __vx_ctype_t;
struct __vx_punct_t;
struct __vx_mon_t;
struct __vx_num_t;
struct __vx_time_t;
struct __vx_messages_t;
struct __vx_codecvt_t;

namespace vxlocale {
class database;
}

// One mapped database file; base is null when the database is absent.
struct loaded_db_t {
    const unsigned char* base = nullptr;
    size_t size = 0;
    explicit operator bool() const { return base != nullptr; }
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
    loaded_db_t collate_db, ctype_db, monetary_db, numeric_db, time_db, messages_db, codecvt_db;
    // Typed views of the loaded databases (null when absent). For
    // LC_MONETARY and LC_NUMERIC the punct record starts the file and the
    // extension record (mon / num) lies at 24 + ext_off; both views are set
    // or both are null.
    const __vx_collate_t* collate_st = nullptr;
    const __vx_ctype_t* ctype_st = nullptr;
    const __vx_punct_t* mon_punct_st = nullptr;
    const __vx_mon_t* mon_st = nullptr;
    const __vx_punct_t* num_punct_st = nullptr;
    const __vx_num_t* num_st = nullptr;
    const __vx_time_t* time_st = nullptr;
    const __vx_messages_t* messages_st = nullptr;
    const __vx_codecvt_t* codecvt_st = nullptr;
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

    // ---- the memory probe behind validate ----
    memchk_state_t memchk;

    // ---- the numbered diagnostics of the run (-w), in use while it lives ----
    DiagSink diags;
    Installed<DiagReport> use_diags{diags};
};
