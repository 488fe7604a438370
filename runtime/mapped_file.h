// Opening a database for the library, and bounds-checked reads of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "vxlocale/database.h"
#include "vxlocale/error.h"

namespace vxlocale::detail {

// Null (when `optional`) or a throw when the path names no readable regular
// file; an empty file or one shorter than `header` throws.
std::shared_ptr<const database> map_file(const std::string& path, std::size_t header,
                                            bool optional);

[[noreturn]] void damaged(const std::string& path, const char* what);

// Reads of a data area [base, base + size) at offsets taken from the file.
struct area_t {
    const unsigned char* base;
    std::size_t size;
    const std::string* path;

    bool holds(std::uint64_t off, std::uint64_t n) const { return off <= size && n <= size - off; }
    std::uint32_t word(std::uint64_t off) const {  // caller checked holds(off, 4)
        std::uint32_t w;
        std::memcpy(&w, base + off, 4);
        return w;
    }
    // A NUL-terminated string at off, or a throw naming `what`.
    std::string string(std::uint64_t off, const char* what) const;
    std::wstring wstring(std::uint64_t off, const char* what) const;
    // The same without throwing: false when outside.
    bool try_string(std::uint64_t off, const char** s, std::size_t* len) const;
    // Areas that lie back to back: their offsets never fall, and the last
    // one ends inside the data area; else a throw.
    void check_area_order(const std::uint32_t* offs, std::size_t n) const {
        for (std::size_t i = 0; i + 1 < n; ++i)
            if (offs[i] > offs[i + 1]) damaged(*path, "areas out of order");
        if (n && !holds(offs[n - 1], 0)) damaged(*path, "areas outside the file");
    }
};

// The record of type R at file offset `at` of `f` (a copy: the file need
// not be aligned), and in *area the data area that follows it.
template <class R>
R record_at(const database& f, std::uint64_t at, area_t* area) {
    if (at > f.size() || f.size() - at < sizeof(R)) damaged(f.path(), "record outside the file");
    R r;
    std::memcpy(&r, f.data() + at, sizeof r);
    *area = area_t{f.data() + at + sizeof(R), f.size() - at - sizeof(R), &f.path()};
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
