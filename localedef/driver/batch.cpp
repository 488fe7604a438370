// Batch generation: one locale per (source, charmap) pair of a creation list.
#include "localedef/driver/batch.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <ios>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "localedef/driver/batch_workers.h"
#include "localedef/driver/locale_name.h"
#include "localedef/driver/pipeline.h"
#include "localedef/scanner/diag.h"

namespace {

// Compiles one pair; false (after its report) when the locale was not created.
bool create_one(const std::string& source, const std::string& charmap,
                const std::string& out_dir, const std::string& name, bool use_ucs,
                bool no_position, bool aliases) {
    try {
        return create_locale(source, charmap, out_dir, name, true, use_ucs, no_position,
                             aliases);
    } catch (const std::ios_base::failure& e) {
        std::fprintf(stderr, "I/O exception %s\n", e.what());
    } catch (const loc_exception& e) {
        std::fprintf(stderr, "Unable to create locale %s : %s\n", name.c_str(), e.what());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ERROR: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "Unable to create locale %s : unknown exception\n", name.c_str());
    }
    return false;
}

struct pair_t {
    std::string source;   // with the source directory
    std::string charmap;  // with the map directory
    std::string name;
};

}  // namespace

bool generate_locales(const char* list, const char*, const char* charmap_dir,
                      const char* source_dir, const char* output_dir, bool use_ucs,
                      bool no_position, bool aliases, unsigned jobs) {
    std::ifstream in(list ? list : "");
    if (!in.is_open())
        issue_diag(109, true, nullptr, "the generation list '%s' could not be opened\n",
                   list ? list : "");

    const std::string cm_dir = charmap_dir ? charmap_dir : "";
    const std::string src_dir = source_dir ? source_dir : "";
    const std::string out_dir = output_dir ? output_dir : "";

    std::vector<pair_t> pairs;
    std::string source, charmap;
    while (in >> source >> charmap)
        pairs.push_back({src_dir + source, cm_dir + charmap,
                         generated_locale_name(source, charmap)});
    in.close();

    auto announce = [&](std::size_t i) {
        std::cout << "creating locale " << pairs[i].name << '\n' << std::flush;
    };
    auto compile = [&](std::size_t i) {
        return create_one(pairs[i].source, pairs[i].charmap, out_dir, pairs[i].name, use_ucs,
                          no_position, aliases);
    };

    std::vector<bool> created;
    if (jobs > 1 && pairs.size() > 1) {
        std::vector<batch_item_t> items;
        for (const pair_t& p : pairs) items.push_back({p.charmap, p.name});
        created = run_batch_workers(items, jobs, use_ucs, announce, compile);
    } else {
        // A map stays only while a later pair still needs it.
        std::map<std::string, std::size_t> last_use;
        for (std::size_t i = 0; i < pairs.size(); ++i) last_use[pairs[i].charmap] = i;
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            announce(i);
            created.push_back(compile(i));
            if (last_use[pairs[i].charmap] == i) drop_charmap(pairs[i].charmap);
        }
    }

    std::vector<std::string> failed;
    for (std::size_t i = 0; i < pairs.size(); ++i)
        if (!created[i]) failed.push_back(pairs[i].name);
    if (failed.empty()) return true;

    // Names hold no blanks (the list is split at them), so one line lists them all.
    std::string names;
    for (const std::string& n : failed) names += " " + n;
    std::fprintf(stderr, "%zu of %zu locales created; not created:%s\n",
                 pairs.size() - failed.size(), pairs.size(), names.c_str());
    return false;
}
