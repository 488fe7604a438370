// Compiles one locale: system locale, character map, source, databases.
#include "localedef/driver/pipeline.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <unistd.h>
#include <list>
#include <memory>
#include <vector>

#include "localedef/charmap/aliases.h"
#include "localedef/charmap/charmap.h"
#include "localedef/compiler/def.h"
#include "localedef/def/locale_stage.h"
#include "localedef/driver/exception_report.h"
#include "localedef/driver/fs_helpers.h"
#include "localedef/scanner/diag.h"

namespace {

// A character map read so far. A map read ahead by a parallel batch keeps
// what its reading printed until the locale that would have read it prints
// it in its place.
struct cached_map_t {
    std::unique_ptr<Charmap> map;
    std::string pending_report;
};

// Every character map read so far, reused by later locales of a batch.
std::list<cached_map_t>& charmap_cache() {
    static std::list<cached_map_t> cache;
    return cache;
}

cached_map_t* find_cached(const std::string& path) {
    for (cached_map_t& c : charmap_cache())
        if (c.map->get_path() == path) return &c;
    return nullptr;
}

// The base name of a path cut before its first '.'.
std::string stem(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    return base.substr(0, base.find('.'));
}

// How a character map is read: the file actually read, whether it is read
// as UTF-8, and the stem its host locale is looked up by.
struct map_setup_t {
    std::string stem;
    std::string path;
    bool utf8 = false;
};

map_setup_t set_up_map(const std::string& charmap_path) {
    map_setup_t m;
    m.stem = stem(charmap_path);
    m.path = charmap_path.empty() ? std::string("ISO-8859-1") : charmap_path;

    std::vector<std::string> utf8_names;
    get_cname_aliases("UTF-8", utf8_names);
    for (const std::string& n : utf8_names)
        if (ci_compare(m.stem, n) == 0) m.utf8 = true;
    return m;
}

// Reads the map under a host locale of its code set, made the process's
// locale so that mbtowc gives that locale's wide characters. The host's C
// library gives every character its UCS value in every locale, so without
// one (warning 701, once per map read, not recorded) the values are the
// same; --ucs asks for them and needs no host locale.
void read_into_cache(const map_setup_t& m, const std::string& language, bool use_ucs) {
    std::string system_locale;
    if (!use_ucs) {
        system_locale = find_C_encoding_locale(m.stem, language);
        if (!system_locale.empty())
            std::setlocale(LC_ALL, system_locale.c_str());
        else
            issue_diag(701, false, nullptr,
                       "no compatible locale found: the wide characters of %s are its UCS "
                       "values\n",
                       m.path.c_str());
    }
    issue_diag(801, false, nullptr, "processing character set description file %s\n",
               m.path.c_str());
    auto cm = std::make_unique<Charmap>(system_locale.c_str(), m.path.c_str(), m.utf8, true,
                                        true, use_ucs);
    charmap_cache().push_back({std::move(cm), std::string()});
}

Charmap& cached_charmap(const map_setup_t& m, const std::string& language, bool use_ucs) {
    if (cached_map_t* c = find_cached(m.path)) {
        if (!c->pending_report.empty()) {
            std::fputs(c->pending_report.c_str(), stderr);
            c->pending_report.clear();
        }
        return *c->map;
    }
    read_into_cache(m, language, use_ucs);
    return *charmap_cache().back().map;
}

bool keep_at_exit = false;
// The last locale's definition, when kept.
Def* kept_def = nullptr;

}  // namespace

const Charmap* read_ahead_charmap(const std::string& charmap_path, bool use_ucs) {
    const map_setup_t m = set_up_map(charmap_path);
    if (cached_map_t* c = find_cached(m.path)) return c->map.get();

    const int fd = unnamed_temp_file();
    if (fd < 0) return nullptr;
    std::fflush(stderr);
    const int saved = dup(2);
    if (saved < 0 || dup2(fd, 2) < 0) {
        if (saved >= 0) close(saved);
        close(fd);
        return nullptr;
    }
    bool ok = true;
    begin_diag_scope(m.path);
    try {
        read_into_cache(m, std::string(), use_ucs);
    } catch (...) {
        ok = false;  // the locale reads it again and reports the failure itself
    }
    end_diag_scope();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);

    std::string report;
    char buf[65536];
    ssize_t n;
    if (lseek(fd, 0, SEEK_SET) == 0)
        while ((n = read(fd, buf, sizeof buf)) > 0) report.append(buf, std::size_t(n));
    close(fd);
    if (!ok) return nullptr;
    charmap_cache().back().pending_report = std::move(report);
    return charmap_cache().back().map.get();
}

void forget_charmap_report(const std::string& charmap_path) {
    if (cached_map_t* c = find_cached(charmap_path.empty() ? "ISO-8859-1" : charmap_path))
        c->pending_report.clear();
}

void drop_charmap(const std::string& charmap_path) {
    const std::string path = charmap_path.empty() ? "ISO-8859-1" : charmap_path;
    charmap_cache().remove_if([&](const cached_map_t& c) { return c.map->get_path() == path; });
}

void keep_tables_at_exit() { keep_at_exit = true; }

void reset_charmap_cache() { charmap_cache().clear(); }

bool create_locale(const std::string& source, const std::string& charmap_path,
                   const std::string& output_dir, const std::string& name, bool force,
                   bool use_ucs, bool no_position, bool aliases) {
    const std::string source_stem = stem(source);
    const std::string map_stem = stem(charmap_path);
    // Repeated warnings are counted per locale; the count of those not
    // shown closes the locale's messages, also when it fails.
    struct scope_t {
        explicit scope_t(const std::string& name) { begin_diag_scope(name); }
        ~scope_t() { end_diag_scope(); }
    } scope(name);

    // The candidates matter only for the links; their search probes every
    // installed locale.
    std::vector<std::string> alias_names;
    if (aliases) get_same_encoding_C_locale(source_stem, map_stem, alias_names);

    Charmap& charmap = cached_charmap(set_up_map(charmap_path), source_stem, use_ucs);

    issue_diag(801, false, nullptr, "processing locale definition file %s\n",
               source.empty() ? Scanner::stdin_name : source.c_str());
    // "out/loc/." is the locale "loc" in "out/": the files beside the locale
    // and the links to them are placed from the directory's real name.
    std::string locale_parent, locale_name;
    split_locale_path(output_dir + name, locale_parent, locale_name);
    const std::string locale_dir = locale_parent + locale_name;
    auto owned = std::make_unique<Def>(source.c_str(), locale_dir.c_str(), charmap, no_position);
    Def& def = *owned;

    bool failed = false;
    try {
        def.process_input();
    } catch (...) {
        // A diagnostic is already printed; anything else (out of memory, a
        // stream failure) says here what ended the source.
        report_current_exception();
        failed = true;
    }

    if (failed) {
        // The codeset database depends on the character map only. The
        // locale itself is not made: no directory is left of it.
        def.write_codecvt(locale_dir);
        throw loc_exception("abort.");
    }
    // The collation values are assigned: no writer needs the description
    // they came from, so its memory is not part of the writers' peaks. Its
    // pages go back to the system at once: the large tables the writers
    // build are mapped apart and would not reuse them.
    def.release_collate_description();
#if defined(__GLIBC__)
    malloc_trim(0);
#endif

    def.check_output();
    if (!force && def.warnings_issued) {
        std::fputs("Warnings occurred - No output produced\n", stderr);
        return false;
    }

    // A codeset database of another map stops the locale before anything
    // of it is written.
    def.check_codecvt(locale_dir);
    // The locale is built beside its place and appears there whole.
    LocaleStage stage(locale_parent, locale_name);

    // The writers in their fixed order, each announced by note 801.
    using writer_t = void (Def::*)(std::string dir);
    const struct {
        const char* database;
        writer_t write;
    } writers[] = {
        {"LC_CTYPE", &Def::write_ctype},       {"codeset", &Def::write_codecvt},
        {"LC_MONETARY", &Def::write_monetary}, {"LC_NUMERIC", &Def::write_numeric},
        {"LC_TIME", &Def::write_time},         {"LC_COLLATE", &Def::write_collate},
        {"LC_MESSAGES", &Def::write_messages},
    };
    for (const auto& w : writers) {
        issue_diag(801, false, nullptr, "generating %s database\n", w.database);
        (def.*w.write)(locale_dir);
    }
    stage.commit();

    if (aliases)
        for (const std::string& alias : alias_names)
            if (alias != locale_name) create_symlink(locale_parent, locale_name, alias);
    if (keep_at_exit) {
        delete kept_def;
        kept_def = owned.release();
    }
    return true;
}
