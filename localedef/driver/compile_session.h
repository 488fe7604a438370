// Everything the compiler keeps while it runs, in one object that the
// driver makes for the run and passes by reference, as the query mode does
// with its QueryContext: the diagnostics' policy and echo state, the input
// search, the host's installed locales, the character maps read so far, the
// batch worker's turns at shared files, the output files, and the tables
// left for the end of the process.
//
// The code below the driver that takes no parameter for a piece yet (the
// scanner and the category compilers issue diagnostics, look for copied
// files and write databases through free functions) reaches the session's
// piece through Installed<T>, which the session sets while it lives. Tests
// and fuzzers start clean by making a new session; nothing is to be reset.
#pragma once

#include <memory>

#include "localedef/base/input_lookup.h"
#include "localedef/base/installed.h"
#include "localedef/base/output_files.h"
#include "localedef/charmap/installed_locales.h"
#include "localedef/def/shared_files.h"
#include "localedef/driver/charmap_cache.h"
#include "localedef/scanner/diag.h"

class Def;

class CompileSession {
public:
    // Writes through `files` (the disk by default).
    CompileSession();
    explicit CompileSession(OutputFiles& files);
    ~CompileSession();
    CompileSession(const CompileSession&) = delete;
    CompileSession& operator=(const CompileSession&) = delete;

    DiagSink diags;
    InputSearch search;
    InstalledLocales installed;
    CharmapCache maps;
    SharedTurns turns;

    OutputFiles& files() { return *files_; }

    // --no-hard-links turns it off: identical category files of one output
    // tree are then files of their own.
    bool hard_links = true;

    // The program alone: the tables of the last locale compiled are left
    // for the end of the process instead of being freed one node at a time.
    bool keep_tables_at_exit = false;
    // The last locale's definition, when kept; release_kept_def() hands it
    // over for the process's end.
    void keep(std::unique_ptr<Def> def);
    Def* release_kept_def();

private:
    OutputFiles disk_;
    OutputFiles* files_;
    std::unique_ptr<Def> kept_def_;
    // Last, so that they end first.
    Installed<DiagReport> use_diags_{diags};
    Installed<InputSearch> use_search_{search};
    Installed<SharedTurns> use_turns_{turns};
    Installed<OutputFiles> use_files_;
};
