// The -l form of LC_CTYPE: class lists and case maps by the symbolic
// names of the characters, so that localedef fills the narrow and the wide
// tables back as the database holds them.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "localedef/query/source_form.h"

struct ctype_values_t {
    struct class_elm_t {
        wchar_t ch;
        std::uint32_t mask;
    };
    std::vector<class_elm_t> classes;                  // the wide class table
    std::vector<std::pair<wchar_t, wchar_t>> toupper;  // (character, upper case)
    std::vector<std::pair<wchar_t, wchar_t>> tolower;  // (character, lower case)
    // The narrow tables, by byte value.
    std::uint32_t narrow_mask[256] = {};
    unsigned char narrow_toupper[256] = {};
    unsigned char narrow_tolower[256] = {};
};

// Called with the text written so far when it has grown large; it may
// write and empty it.
using source_flush_t = void (*)(std::string&);

// The statements of an LC_CTYPE section (without its LC_CTYPE and END
// lines), appended to `out`.
void write_ctype_source(std::string& out, const ctype_values_t& v, const source_charset_t& cs,
                        source_flush_t flush = nullptr);
