// Batch generation: one locale per (source, charmap) pair of a creation list.
#include "localedef/driver/batch.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <ios>
#include <iostream>
#include <string>
#include <vector>

#include "localedef/driver/pipeline.h"
#include "localedef/scanner/diag.h"

namespace {

std::string cut_at_dot(const std::string& s) { return s.substr(0, s.find('.')); }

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

}  // namespace

bool generate_locales(const char* list, const char*, const char* charmap_dir,
                      const char* source_dir, const char* output_dir, bool use_ucs,
                      bool no_position, bool aliases) {
    std::ifstream in(list ? list : "");
    if (!in.is_open())
        issue_diag(109, true, nullptr, "the generation list '%s' could not be opened\n",
                   list ? list : "");

    const std::string cm_dir = charmap_dir ? charmap_dir : "";
    const std::string src_dir = source_dir ? source_dir : "";
    const std::string out_dir = output_dir ? output_dir : "";

    std::size_t total = 0;
    std::vector<std::string> failed;
    std::string source, charmap;
    while (in >> source >> charmap) {
        const std::string name = cut_at_dot(source) + "." + cut_at_dot(charmap);
        std::cout << "creating locale " << name << '\n' << std::flush;
        ++total;
        if (!create_one(src_dir + source, cm_dir + charmap, out_dir, name, use_ucs,
                        no_position, aliases))
            failed.push_back(name);
    }
    if (failed.empty()) return true;

    // Names hold no blanks (the list is split at them), so one line lists them all.
    std::string names;
    for (const std::string& n : failed) names += " " + n;
    std::fprintf(stderr, "%zu of %zu locales created; not created:%s\n", total - failed.size(),
                 total, names.c_str());
    return false;
}
