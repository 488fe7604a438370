// The query mode's loader, checked database access, value notation and the
// keyword table that maps an operand to its printers. Their state lives in
// the QueryContext (query_context.h) they are given.
//
// Printers write to the standard output through C stdio (printf, fputs ...).
//
// Each printer has its header (print_<category>.h, print_charmap.h); the
// keyword table (keyword_table.h) maps operands to them.
//
// The databases are not trusted: the text categories are read through the
// runtime library's reader (vxlocale::category_values), the tables through
// the format's reader (format/reader.h) of each loaded file; a read outside
// a file is error 399, which ends the run with exit status 4.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "format/categories.h"
#include "localedef/query/query_context.h"
#include "vxlocale/error.h"

// Maps the databases of the locale the environment names, and its codeset
// database, into `q` (once).
void load_databases(QueryContext& q);

// Maps one database file of the locale named for `category` (null when
// absent) and keeps the mapping in `q`. `file` may be null: then the file
// is named after the category.
std::shared_ptr<const vxlocale::database> init_struct(QueryContext& q, const std::string& root,
                                                      const char* category, const char* file);

// A database of `size` bytes at `base` as the query mode reads it: every
// read checked, error 399 outside.
loaded_db_t query_db(const unsigned char* base, size_t size);

// A value of a text category read through the runtime library: its
// vxlocale::error (a value outside the file) becomes error 399.
[[noreturn]] void damaged_value(const char* message);
template <class F>
auto read_value(F&& read) -> decltype(read()) {
    try {
        return read();
    } catch (const vxlocale::error& e) {
        damaged_value(e.what());
    }
}

// The category at `index` of query_categories (load order): its first
// byte (null when it has no database) and the names its database records,
// read through the checked readers.
const unsigned char* category_base(const QueryContext& q, int index);
std::string category_codeset(const QueryContext& q, int index);
std::string category_charmap_name(const QueryContext& q, int index);

// A name read from a database that may serve as a path component: a
// non-empty plain file name (no '/', not "." or "..").
bool plain_file_name(const char* name);

// ---- character maps for symbolic names (-h) ----

// `category` is the C library's LC_* constant. Null unless -h was given;
// read once per context.
Charmap* category_charmap(QueryContext& q, int category);
// The C library's LC_* constant of a category.
int c_category(vxformat::category_id id);
// Selects for `category` the host locale `locale_name`, or else an
// installed locale whose code set matches the charmap's code set, in
// q.selected_locales (the process's locale is not touched); unchanged when
// none loads.
void select_system_locale(QueryContext& q, int category, const std::string& locale_name,
                          const std::string& charmap_name);

// ---- value notation (-p: portable characters by name) ----
std::string format_char(const QueryContext& q, unsigned value);
// format_char appended to `out` (the printers' fast path).
void append_char(const QueryContext& q, std::string& out, unsigned value);
// Writes `out` to the standard output and empties it.
void write_text(std::string& out);
// write_text once `out` has grown to a large chunk: long lists are written
// piece by piece instead of being built whole in memory.
inline void write_if_full(std::string& out) {
    if (out.size() >= 64 * 1024) write_text(out);
}
// -l: the values as localedef source that compiles back to the same bytes
// (docs/source_form.md); -p keeps the plain notation with portable names.
inline bool source_form(const QueryContext& q) { return !q.opt_equals && !q.opt_portable; }
// narrow and wide are checked strings (wide may be null).
std::string format_value(const QueryContext& q, const char* narrow, const wchar_t* wide,
                         Charmap* charmap);
// The category line (-c) and the keyword name (-k) before a value.
void print_category_line(const QueryContext& q, const char* name, bool end);
void print_keyword_name(const QueryContext& q, const char* name);
