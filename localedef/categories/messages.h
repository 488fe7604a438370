// LC_MESSAGES: the compiler of the section and its database.
#pragma once

#include <string>

#include "localedef/categories/text_statements.h"
#include "format/records.h"

class Charmap;

class MessagesCompiler {
public:
    // Entered with LC_MESSAGES as the current token; leaves it on the
    // LC_MESSAGES after END.
    void read(SectionReader& in);
    // Writes the database into the locale directory `dir`.
    void write(const std::string& dir, const Charmap& charmap);

    bool defined = false;  // a section was read
    // Kept as text; the expressions are not checked.
    TextStatements values{vxformat::category_id::messages};
    __vx_messages_t out{};
};
