// Compiles one locale: character map, source, databases, links.
#include "localedef/driver/pipeline.h"

#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <vector>

#include "localedef/base/input_lookup.h"
#include "localedef/base/output_paths.h"
#include "localedef/charmap/charmap.h"
#include "localedef/charmap/host_locales.h"
#include "localedef/compiler/def.h"
#include "localedef/def/locale_stage.h"
#include "localedef/driver/compile_session.h"
#include "localedef/driver/exception_report.h"
#include "localedef/scanner/diag.h"

bool create_locale(CompileSession& session, const LocaleOptions& o) {
    const std::string& source = o.source;
    const std::string& name = o.name;
    const std::string source_stem = path_stem(source);
    const std::string map_stem = path_stem(o.charmap);
    // Repeated warnings are counted per locale; the count of those not
    // shown closes the locale's messages, also when it fails.
    struct scope_t {
        explicit scope_t(const std::string& name) { begin_diag_scope(name); }
        ~scope_t() { end_diag_scope(); }
    } scope(name);

    // The candidates matter only for the links; their search probes every
    // installed locale.
    std::vector<std::string> alias_names;
    if (o.aliases) get_same_encoding_C_locale(session.installed, source_stem, map_stem, alias_names);

    Charmap& charmap = session.maps.get(o.charmap, source_stem, o.use_ucs);

    issue_diag(801, false, nullptr, "processing locale definition file %s\n",
               source.empty() ? Scanner::stdin_name : source.c_str());
    // "out/loc/." is the locale "loc" in "out/": the files beside the locale
    // and the links to them are placed from the directory's real name.
    std::string locale_parent, locale_name;
    split_locale_path(o.output_dir + name, locale_parent, locale_name);
    const std::string locale_dir = locale_parent + locale_name;
    auto owned = std::make_unique<Def>(source.c_str(), locale_dir.c_str(), charmap, o.no_position);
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
    if (!o.force && def.warnings_issued) {
        std::fputs("Warnings occurred - No output produced\n", stderr);
        return false;
    }

    // A codeset database of another map stops the locale before anything
    // of it is written.
    def.check_codecvt(locale_dir);
    // The locale is built beside its place and appears there whole.
    LocaleStage stage(locale_parent, locale_name, session.hard_links);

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

    if (o.aliases)
        for (const std::string& alias : alias_names)
            if (alias != locale_name) create_symlink(locale_parent, locale_name, alias);
    if (session.keep_tables_at_exit) session.keep(std::move(owned));
    return true;
}
