// Batch generation: one locale per (source, charmap) pair of a creation list.
#include "localedef/driver/batch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <ios>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "localedef/driver/batch_workers.h"
#include "localedef/driver/compile_session.h"
#include "localedef/driver/creation_list.h"
#include "localedef/driver/pipeline.h"
#include "localedef/scanner/diag.h"

namespace {

// Every message while one pair is compiled names its locale.
class locale_context_t {
public:
    explicit locale_context_t(const std::string& name) { set_diag_locale(name); }
    ~locale_context_t() { set_diag_locale(std::string()); }
    locale_context_t(const locale_context_t&) = delete;
    locale_context_t& operator=(const locale_context_t&) = delete;
};

// Compiles one pair; false (after its report) when the locale was not created.
bool create_one(CompileSession& session, const LocaleOptions& locale) {
    const std::string& name = locale.name;
    try {
        locale_context_t context(name);
        return create_locale(session, locale);
    } catch (const std::ios_base::failure& e) {
        std::fprintf(stderr, "%s: I/O exception %s\n", name.c_str(), e.what());
    } catch (const loc_exception& e) {
        std::fprintf(stderr, "Unable to create locale %s : %s\n", name.c_str(), e.what());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: ERROR: %s\n", name.c_str(), e.what());
    } catch (...) {
        std::fprintf(stderr, "Unable to create locale %s : unknown exception\n", name.c_str());
    }
    return false;
}

// Error 531 unless `dir` is a directory this run can use: open files in
// (-r, -s) or write into (-d). Checked before the first pair, so that a
// mistyped directory does not fail every pair one by one.
void check_dir(const std::string& dir, const char* option, const char* what, bool write) {
    struct stat st;
    int err = 0;
    if (stat(dir.c_str(), &st) != 0)
        err = errno;
    else if (!S_ISDIR(st.st_mode))
        err = ENOTDIR;
    else if (access(dir.c_str(), write ? W_OK | X_OK : X_OK) != 0)
        err = errno;
    if (err)
        issue_diag(531, true, nullptr, "%s %s (%s) cannot be used: %s\n", what, dir.c_str(),
                   option, std::strerror(err));
}

// The closing line: on the standard output when every locale was created,
// else on the standard error with what was not.
bool print_summary(const std::vector<creation_pair_t>& pairs, const std::vector<bool>& created,
                   std::size_t malformed) {
    std::string names;
    std::size_t failed = 0;
    for (std::size_t i = 0; i < pairs.size(); ++i)
        if (!created[i]) {
            // Names hold no blanks (the list is split at them), so one line lists them all.
            names += " " + pairs[i].name;
            ++failed;
        }
    std::string line = std::to_string(pairs.size() - failed) + " of " +
                       std::to_string(pairs.size()) + " locales created";
    if (failed) line += "; not created:" + names;
    if (malformed)
        line += "; " + std::to_string(malformed) +
                (malformed == 1 ? " malformed line" : " malformed lines") +
                " of the creation list skipped";
    line += '\n';
    const bool ok = !failed && !malformed;
    std::fflush(stdout);
    std::fputs(line.c_str(), ok ? stdout : stderr);
    return ok;
}

}  // namespace

bool generate_locales(CompileSession& session, const BatchOptions& o) {
    const char* list = o.list.c_str();
    std::ifstream in(list);
    if (!in.is_open())
        issue_diag(109, true, nullptr, "the generation list '%s' could not be opened\n", list);

    const std::string& cm_dir = o.charmap_dir;
    const std::string& src_dir = o.source_dir;
    const std::string& out_dir = o.output_dir;
    check_dir(cm_dir, "-r", "character map directory", false);
    check_dir(src_dir, "-s", "source directory", false);
    check_dir(out_dir, "-d", "output directory", true);

    std::size_t malformed = 0;
    const std::vector<creation_pair_t> pairs =
        read_creation_list(in, list, src_dir, cm_dir, malformed);
    in.close();

    const std::string total = std::to_string(pairs.size());
    auto announce = [&](std::size_t i) {
        std::cout << '[' << i + 1 << '/' << total << "] creating locale " << pairs[i].name
                  << '\n'
                  << std::flush;
    };
    auto compile = [&](std::size_t i) {
        LocaleOptions locale;
        locale.source = pairs[i].source;
        locale.charmap = pairs[i].charmap;
        locale.output_dir = out_dir;
        locale.name = pairs[i].name;
        locale.force = true;
        locale.use_ucs = o.use_ucs;
        locale.no_position = o.no_position;
        locale.aliases = o.aliases;
        return create_one(session, locale);
    };

    std::vector<bool> created;
    if (o.jobs > 1 && pairs.size() > 1) {
        std::vector<batch_item_t> items;
        for (const creation_pair_t& p : pairs) items.push_back({p.charmap, p.name});
        created = run_batch_workers(session, items, o.jobs, o.use_ucs, announce, compile);
    } else {
        // A map stays only while a later pair still needs it.
        std::map<std::string, std::size_t> last_use;
        for (std::size_t i = 0; i < pairs.size(); ++i) last_use[pairs[i].charmap] = i;
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            announce(i);
            created.push_back(compile(i));
            if (last_use[pairs[i].charmap] == i) session.maps.drop(pairs[i].charmap);
        }
    }
    return print_summary(pairs, created, malformed);
}
