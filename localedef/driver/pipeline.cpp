// Compiles one locale: system locale, character map, source, databases.
#include "localedef/driver/pipeline.h"

#include <clocale>
#include <cstdio>
#include <list>
#include <memory>
#include <vector>

#include "localedef/charmap/aliases.h"
#include "localedef/charmap/charmap.h"
#include "localedef/def/def.h"
#include "localedef/driver/fs_helpers.h"
#include "localedef/scanner/diag.h"

namespace {

// Every character map read so far, reused by later locales of a batch.
std::list<std::unique_ptr<Charmap>>& charmap_cache() {
    static std::list<std::unique_ptr<Charmap>> cache;
    return cache;
}

// The base name of a path cut before its first '.'.
std::string stem(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    return base.substr(0, base.find('.'));
}

Charmap& cached_charmap(const std::string& path, const std::string& system_locale, bool utf8,
                        bool use_ucs) {
    for (const auto& cm : charmap_cache())
        if (cm->get_path() == path) return *cm;
    issue_diag(801, false, nullptr, "processing character set description file %s\n",
               path.c_str());
    auto cm = std::make_unique<Charmap>(system_locale.c_str(), path.c_str(), utf8, true, true,
                                        use_ucs);
    charmap_cache().push_back(std::move(cm));
    return *charmap_cache().back();
}

bool keep_at_exit = false;
// The last locale's definition, when kept.
Def* kept_def = nullptr;

}  // namespace

void keep_tables_at_exit() { keep_at_exit = true; }

void reset_charmap_cache() { charmap_cache().clear(); }

bool create_locale(const std::string& source, const std::string& charmap_path,
                   const std::string& output_dir, const std::string& name, bool force,
                   bool use_ucs, bool no_position, bool aliases) {
    const std::string source_stem = stem(source);
    const std::string map_stem = stem(charmap_path);

    std::vector<std::string> alias_names;
    get_same_encoding_C_locale(source_stem, map_stem, alias_names);

    const std::string system_locale = get_C_encoding_locale(map_stem);
    if (!system_locale.empty())
        std::setlocale(LC_ALL, system_locale.c_str());
    else
        issue_diag(701, false, nullptr, "no compatible locale found\n");

    const std::string map_path = charmap_path.empty() ? std::string("ISO-8859-1") : charmap_path;

    bool utf8 = false;
    std::vector<std::string> utf8_names;
    get_cname_aliases("UTF-8", utf8_names);
    for (const std::string& n : utf8_names)
        if (ci_compare(map_stem, n) == 0) utf8 = true;

    Charmap& charmap = cached_charmap(map_path, system_locale, utf8, use_ucs);

    issue_diag(801, false, nullptr, "processing locale definition file %s\n",
               source.empty() ? Scanner::stdin_name : source.c_str());
    const std::string locale_dir = output_dir + name;
    auto owned = std::make_unique<Def>(source.c_str(), locale_dir.c_str(), charmap, no_position);
    Def& def = *owned;

    bool failed = false;
    try {
        def.process_input();
    } catch (...) {
        failed = true;  // the diagnostic, if any, is already printed
    }

    makedir(locale_dir.c_str());

    if (failed) {
        // The codeset database depends on the character map only.
        def.write_codecvt(locale_dir);
        throw loc_exception("abort.");
    }

    if (!force && def.warnings_issued) {
        std::fputs("Warnings occurred - No output produced\n", stderr);
        return false;
    }

    issue_diag(801, false, nullptr, "generating LC_CTYPE database\n");
    def.write_ctype(locale_dir);
    issue_diag(801, false, nullptr, "generating codeset database\n");
    def.write_codecvt(locale_dir);
    issue_diag(801, false, nullptr, "generating LC_MONETARY database\n");
    def.write_monetary(locale_dir);
    issue_diag(801, false, nullptr, "generating LC_NUMERIC database\n");
    def.write_numeric(locale_dir);
    issue_diag(801, false, nullptr, "generating LC_TIME database\n");
    def.write_time(locale_dir);
    issue_diag(801, false, nullptr, "generating LC_COLLATE database\n");
    def.write_collate(locale_dir);
    issue_diag(801, false, nullptr, "generating LC_MESSAGES database\n");
    def.write_messages(locale_dir);

    if (aliases)
        for (const std::string& alias : alias_names)
            if (alias != name) create_symlink(output_dir, name, alias);
    if (keep_at_exit) {
        delete kept_def;
        kept_def = owned.release();
    }
    return true;
}
