// LC_NUMERIC: the compiler of the section and its database.
#pragma once

#include <string>

#include "localedef/categories/text_statements.h"
#include "format/records.h"

class Charmap;

class NumericCompiler {
public:
    // Entered with LC_NUMERIC as the current token; leaves it on the
    // LC_NUMERIC after END.
    void read(SectionReader& in);
    // Writes the database into the locale directory `dir`.
    void write(const std::string& dir, const Charmap& charmap);

    bool defined = false;  // a section was read
    TextStatements values{vxformat::category_id::numeric};
    __vx_punct_t punct{};
    __vx_num_t ext{};
};
