// The query mode's loader, checked database access, value notation and the
// keyword table that maps an operand to its printers. Their state lives in
// the QueryContext (query_context.h) they are given.
//
// Printers write to the standard output through C stdio (printf, fputs ...).
//
// Each printer has its header (print_<category>.h, print_charmap.h); the
// keyword table (keyword_table.h) maps operands to them.
//
// The databases are not trusted: before a printer reads anything at an
// offset taken from a file, it checks the bytes with db_range / db_string /
// db_wstring (or db_array) against the loaded file; outside the file is
// error 399, which ends the run with exit status 4.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "localedef/query/query_context.h"

// Maps the databases of the locale the environment names, and its codeset
// database, into `q` (once).
void load_databases(QueryContext& q);

// Maps one database file of the locale named for `category` (null when
// absent) and keeps the mapping in `q`. `file` may be null: then the file
// is named after the category. The size of the mapping is stored in *size
// when given.
const void* init_struct(QueryContext& q, const std::string& root, const char* category,
                        const char* file, size_t* size = nullptr);

// Maps one database whose file must hold at least header_size bytes
// (error 399 otherwise). Fills `db`; returns the file start or null.
const void* init_db(QueryContext& q, const std::string& root, const char* category,
                    const char* file, size_t header_size, loaded_db_t& db);

template <class T>
const T* init_section(QueryContext& q, const std::string& root, const char* category,
                      const char* file, loaded_db_t& db) {
    return static_cast<const T*>(init_db(q, root, category, file, sizeof(T), db));
}

// The names a category's database records, for each of the six categories
// in load order (query_categories): unchecked pointers into the file (null
// when the category is not loaded) and the file to check them against.
struct category_names_t {
    const char* category;   // "LC_COLLATE", ...
    const loaded_db_t* db;  // the category's file
    const char* codeset;    // its code set name, unchecked
    const char* charmap;    // its character map name, unchecked
};
std::array<category_names_t, 6> category_names(const QueryContext& q);

// ---- checked access to a loaded database (error 399 when outside) ----

// The n bytes at p lie inside db and p is aligned to `align`.
const void* db_range(const loaded_db_t& db, const void* p, size_t n, size_t align = 1);
// count elements of T at p.
template <class T>
const T* db_array(const loaded_db_t& db, const T* p, size_t count) {
    if (count > SIZE_MAX / sizeof(T)) count = SIZE_MAX / sizeof(T);
    return static_cast<const T*>(db_range(db, p, count * sizeof(T), alignof(T)));
}
// A NUL-terminated string that starts and ends inside db.
const char* db_string(const loaded_db_t& db, const char* s);
// A zero-terminated, aligned wide string inside db.
const wchar_t* db_wstring(const loaded_db_t& db, const wchar_t* s);
// Guard of the trie walks, for a table already checked to lie in the file:
// error 399 when `table` was walked before (a loop or a shared table) or
// lies deeper than `max_depth` bytes; otherwise marks it in `seen`.
void check_table_visit(std::vector<bool>& seen, uint32_t table, unsigned depth, unsigned max_depth);
// A name read from a database that may serve as a path component: a
// non-empty plain file name (no '/', not "." or "..").
bool plain_file_name(const char* name);

// ---- character maps for symbolic names (-h) ----

// `category` is the C library's LC_* constant. Null unless -h was given;
// read once per context.
Charmap* category_charmap(QueryContext& q, int category);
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
// narrow and wide are checked strings (wide may be null).
std::string format_value(const QueryContext& q, const char* narrow, const wchar_t* wide,
                         Charmap* charmap);
// The category line (-c) and the keyword name (-k) before a value.
void print_category_line(const QueryContext& q, const char* name, bool end);
void print_keyword_name(const QueryContext& q, const char* name);
