// LC_PAPER, LC_NAME, LC_ADDRESS, LC_TELEPHONE, LC_MEASUREMENT and
// LC_IDENTIFICATION: categories of texts and numbers only, each read and
// written by the rows of the keyword table with one compiler.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "format/categories.h"
#include "localedef/categories/text_statements.h"

class Charmap;

class TableCategoryCompiler {
public:
    explicit TableCategoryCompiler(vxformat::category_id id) : id(id), values(id) {}
    // Entered with the category's keyword as the current token; leaves it
    // on the keyword after END.
    void read(SectionReader& in);
    // Writes the database into the locale directory `dir`.
    void write(const std::string& dir, const Charmap& charmap) const;

    const vxformat::category_id id;
    bool defined = false;  // a section was read
    TextStatements values;
};
