// The character maps a run has read, reused by the later locales of a
// batch that name the same map.
#include "localedef/driver/charmap_cache.h"

#include <cstdio>
#include <vector>

#include "localedef/base/input_lookup.h"
#include "localedef/charmap/aliases.h"
#include "localedef/charmap/charmap.h"
#include "localedef/charmap/host_locales.h"
#include "localedef/driver/stderr_capture.h"
#include "localedef/scanner/diag.h"

// A character map read so far. A map read ahead by a parallel batch keeps
// what its reading printed until the locale that would have read it prints
// it in its place.
struct CharmapCache::entry_t {
    std::unique_ptr<Charmap> map;
    std::string pending_report;
};

// How a character map is read: the file actually read, whether it is read
// as UTF-8, and the stem its host locale is looked up by.
struct CharmapCache::setup_t {
    std::string stem;
    std::string path;
    bool utf8 = false;
};

namespace {

std::string map_path(const std::string& charmap) {
    return charmap.empty() ? std::string("ISO-8859-1") : charmap;
}

CharmapCache::setup_t set_up_map(const std::string& charmap_path) {
    CharmapCache::setup_t m;
    m.stem = path_stem(charmap_path);
    m.path = map_path(charmap_path);

    std::vector<std::string> utf8_names;
    get_cname_aliases("UTF-8", utf8_names);
    for (const std::string& n : utf8_names)
        if (ci_compare(m.stem, n) == 0) m.utf8 = true;
    return m;
}

}  // namespace

CharmapCache::CharmapCache() = default;
CharmapCache::~CharmapCache() = default;

CharmapCache::entry_t* CharmapCache::find(const std::string& path) {
    for (entry_t& c : maps_)
        if (c.map->get_path() == path) return &c;
    return nullptr;
}

// Reads the map under a host locale of its code set, which the map reader
// loads for its mbtowc (the process's locale stays as it is). The host's C
// library gives every character its UCS value in every locale, so without
// one (warning 701, once per map read, not recorded) the values are the
// same; --ucs asks for them and needs no host locale.
void CharmapCache::read(const setup_t& m, const std::string& language, bool use_ucs) {
    std::string system_locale;
    if (!use_ucs) {
        system_locale = find_C_encoding_locale(m.stem, language);
        if (system_locale.empty())
            issue_diag(701, false, nullptr,
                       "no compatible locale found: the wide characters of %s are its UCS "
                       "values\n",
                       m.path.c_str());
    }
    issue_diag(801, false, nullptr, "processing character set description file %s\n",
               m.path.c_str());
    auto cm = std::make_unique<Charmap>(system_locale.c_str(), m.path.c_str(), m.utf8, true,
                                        true, use_ucs);
    maps_.push_back({std::move(cm), std::string()});
}

Charmap& CharmapCache::get(const std::string& charmap, const std::string& language,
                           bool use_ucs) {
    const setup_t m = set_up_map(charmap);
    if (entry_t* c = find(m.path)) {
        if (!c->pending_report.empty()) {
            std::fputs(c->pending_report.c_str(), stderr);
            c->pending_report.clear();
        }
        return *c->map;
    }
    read(m, language, use_ucs);
    return *maps_.back().map;
}

const Charmap* CharmapCache::read_ahead(const std::string& charmap, bool use_ucs) {
    const setup_t m = set_up_map(charmap);
    if (entry_t* c = find(m.path)) return c->map.get();

    bool ok = true;
    std::string report;
    const bool captured = capture_stderr(
        [&] {
            begin_diag_scope(m.path);
            try {
                read(m, std::string(), use_ucs);
            } catch (...) {
                ok = false;  // the locale reads it again and reports the failure itself
            }
            end_diag_scope();
        },
        report);
    if (!captured || !ok) return nullptr;
    maps_.back().pending_report = std::move(report);
    return maps_.back().map.get();
}

void CharmapCache::forget_report(const std::string& charmap) {
    if (entry_t* c = find(map_path(charmap))) c->pending_report.clear();
}

void CharmapCache::drop(const std::string& charmap) {
    const std::string path = map_path(charmap);
    maps_.remove_if([&](const entry_t& c) { return c.map->get_path() == path; });
}
