// Database parts shared by the text categories: the punctuation record of
// LC_NUMERIC and LC_MONETARY, and the map names that end every data area.
#pragma once

#include <cstdint>

#include "format/records.h"
#include "localedef/def/db_writer.h"

class Charmap;
class TextStatements;

// Ends the data area of LC_NUMERIC, LC_MONETARY, LC_TIME or LC_MESSAGES
// with the code set and charmap names, then places every offset.
void finish_text_area(DbTextLayout& data, const Charmap& charmap, std::uint32_t* codeset_field,
                      std::uint32_t* charmap_field);
// The record that LC_NUMERIC and LC_MONETARY begin with, filled in from
// the statements of its part, and its data area; `ext_off` is where the
// category's own record follows.
DbTextLayout punct_layout(const TextStatements& values, __vx_punct_t& p);
// Writes that record and its data area, padded up to the next record.
void write_punct(DbWriter& out, const __vx_punct_t& p, const DbTextLayout& data);
