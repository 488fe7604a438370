// The values the source form writes, read from the loaded databases of
// the query mode (every read checked against its file).
#pragma once

#include <string>

#include "localedef/query/query.h"
#include "localedef/query/source_collate.h"
#include "localedef/query/source_ctype.h"
#include "localedef/query/source_form.h"

// The code set of the loaded codeset database: encodings, wide values and
// code points through its tables; with a character map (-h), its names.
class codeset_charset_t : public source_charset_t {
public:
    codeset_charset_t(const QueryContext& q, Charmap* charmap);

    bool code_point(wchar_t wc, std::uint32_t& ucs) const override;
    bool encode(wchar_t wc, std::string& bytes) const override;
    bool decode(std::string_view bytes, wchar_t& wc) const override;
    unsigned longest_encoding() const override { return longest_; }
    std::string map_name(wchar_t wc) const override;

private:
    // The rank of the character encoded by `bytes` in the character table.
    bool rank(std::string_view bytes, std::uint32_t& r) const;
    // The leaf the key `bytes` reaches in the tables at data offset `off`.
    bool leaf(std::uint32_t off, std::string_view bytes, std::uint32_t& value) const;

    const QueryContext& q_;
    Charmap* charmap_;
    unsigned longest_ = 1;
};

// False when the database is not loaded.
bool read_ctype_values(const QueryContext& q, ctype_values_t& v);
bool read_collate_values(const QueryContext& q, collate_values_t& v);
