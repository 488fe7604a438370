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

// The extension record of LC_TIME and LC_MESSAGES (docs/formats.md), X:
// there when a statement of its rows was read, after the whole data area
// of the first layout, zero-padded to 4 from that area's base.
template <class X>
struct ExtensionRecord {
    X rec{};
    DbTextLayout data;
    bool present = false;

    // Lays out the values of the rows of the extension; returns the offset
    // of the record in the data area `before` ends, or 0 (no extension).
    std::uint32_t lay_out(const TextStatements& values, const DbTextLayout& before);
    // After the data area that starts `data_base` bytes into the file.
    void write(DbWriter& out, std::uint64_t data_base) const {
        if (!present) return;
        out.pad4(data_base);
        out.write_record(rec);
        data.write(out);
    }
};

