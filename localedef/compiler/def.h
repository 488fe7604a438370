// The compiler of one locale definition source: the owner of the source
// reader and of one compiler per category, which it dispatches the
// sections to.
#pragma once

#include <string>

#include "localedef/categories/codecvt.h"
#include "localedef/categories/ctype.h"
#include "localedef/categories/messages.h"
#include "localedef/categories/monetary.h"
#include "localedef/categories/numeric.h"
#include "localedef/categories/time.h"
#include "localedef/categories/xlit.h"
#include "localedef/charmap/charmap.h"
#include "localedef/collate/collate.h"
#include "localedef/def/section_reader.h"

class Def {
public:
    Def(const char* source_file, const char* output_path, Charmap& charmap, bool no_position);
    ~Def();
    Def(const Def&) = delete;
    Def& operator=(const Def&) = delete;

    void process_input();
    // The section of the current token's category keyword, read by its
    // compiler; false when the token starts no section compiled here.
    bool read_section();

    // The checks of the writers that can warn, run before the decision
    // whether anything is written, so that a recorded warning still counts.
    void check_output();

    // Frees the collation description once the values are assigned.
    void release_collate_description() { collate.release_collate_description(); }

    // Writers, in the order the pipeline runs them. `dir` is the locale's
    // output directory.
    void write_ctype(std::string dir);
    void write_codecvt(std::string dir);
    void write_monetary(std::string dir);
    void write_numeric(std::string dir);
    void write_time(std::string dir);
    void write_collate(std::string dir);
    void write_messages(std::string dir);
    // Compares an existing codeset database with this locale's before
    // anything of the locale is written (error 521 when they differ).
    void check_codecvt(const std::string& dir) { codeset.check_codecvt(dir); }

    // The locale's name as diagnostics give it: the output directory's
    // last part, or the source's name when there is no output path.
    std::string locale_label() const;

    std::string output_path;
    std::string source_path;  // as given; empty: the standard input
    bool no_position;

    // The source, read by every compiler below.
    SectionReader reader;
    // Set by a recorded warning: without -c nothing is written then.
    bool& warnings_issued = reader.warnings_issued;

    // The compilers of the categories, and the parts of LC_CTYPE that are
    // ideas of their own: its transliteration rules (which values of every
    // category may use), and the codeset database that carries them.
    XlitCompiler xlit;
    CtypeCompiler ctype;
    CodesetCompiler codeset;
    CollateCompiler collate;
    NumericCompiler numeric;
    MonetaryCompiler monetary;
    TimeCompiler time;
    MessagesCompiler messages;
};

