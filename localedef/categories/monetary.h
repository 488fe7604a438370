// LC_MONETARY: the compiler of the section, the sign/symbol patterns and
// the database.
#pragma once

#include <string>

#include "localedef/categories/text_statements.h"
#include "format/records.h"

class Charmap;

class MonetaryCompiler {
public:
    // Entered with LC_MONETARY as the current token; leaves it on the
    // LC_MONETARY after END.
    void read(SectionReader& in);
    // Warning 711 for a sign that sign position 0 replaces by "()". Not
    // recorded: sources commonly give a sign with position 0, and the
    // parentheses are what they mean. Run before anything is written.
    void check_signs() const;
    // Writes the database into the locale directory `dir`.
    void write(const std::string& dir, const Charmap& charmap);

    void create_format(char* pattern, char sign_posn, char cs_precedes, char sep_by_space,
                       bool positive);

    bool defined = false;  // a section was read
    TextStatements values{vxformat::category_id::monetary};
    __vx_punct_t punct{};
    // Holds the one-byte numbers from the start (127: not given); the
    // writer fills the offsets and patterns.
    __vx_mon_t ext = initial_ext();

private:
    static __vx_mon_t initial_ext();
};
