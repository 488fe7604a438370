// Opening a database for the library, and bounds-checked reads of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "format/reader.h"
#include "vxlocale/database.h"
#include "vxlocale/error.h"

namespace vxlocale::detail {

// Null (when `optional`) or a throw when the path names no readable regular
// file; an empty file or one shorter than `header` throws.
std::shared_ptr<const database> map_file(const std::string& path, std::size_t header,
                                            bool optional);

[[noreturn]] void damaged(const std::string& path, const char* what);

// The library's reads go through the format's checked reader; damage is a
// vxlocale::error "PATH: damaged database: WHAT".
using area_t = vxformat::area_t;
// The bytes [base, base + size), named `path` (which must outlive the area).
area_t area_of(const unsigned char* base, std::size_t size, const std::string& path);

// Areas that lie back to back: their offsets never fall, and the last one
// ends inside the data area; else a throw.
void check_area_order(const area_t& a, const std::uint32_t* offs, std::size_t n);

// The record of type R at file offset `at` of `f` (a copy: the file need
// not be aligned), and in *area the data area that follows it.
template <class R>
R record_at(const database& f, std::uint64_t at, area_t* area) {
    const area_t file = area_of(f.data(), f.size(), f.path());
    R r = file.record<R>(at, "record outside the file");
    *area = file.from(at + sizeof(R), "record outside the file");
    return r;
}

// Maps the database at `path` into *file and returns its header record H,
// with in *area the data area that follows it.
template <class H>
H map_header(const std::string& path, std::shared_ptr<const database>* file, area_t* area) {
    *file = map_file(path, sizeof(H), false);
    return record_at<H>(**file, 0, area);
}

// The same for a database at hand (a built-in one).
template <class H>
H use_header(std::shared_ptr<const database> db, std::shared_ptr<const database>* file,
             area_t* area) {
    if (!db) throw error("no database");
    if (db->size() < sizeof(H)) damaged(db->path(), "shorter than its header");
    *file = std::move(db);
    return record_at<H>(**file, 0, area);
}

}  // namespace vxlocale::detail
