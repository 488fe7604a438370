// Checked reads of a database area.
#include "format/reader.h"

#include <cstdlib>

namespace vxformat {

void area_t::fail(const damage_t& d) const {
    if (handler_) handler_(context_, d);
    std::abort();  // a handler always throws; an area without one is a caller's fault
}

bool area_t::try_string(std::uint64_t off, std::string_view* s) const {
    // An offset equal to size_ is refused too, since even an empty string needs one byte for its
    // NUL.
    if (!base_ || off >= size_) return false;
    const void* nul = std::memchr(base_ + off, 0, size_ - off);
    if (!nul) return false;
    const char* start = reinterpret_cast<const char*>(base_ + off);
    *s = std::string_view(start, static_cast<std::size_t>(static_cast<const char*>(nul) - start));
    return true;
}

std::string_view area_t::string(std::uint64_t off, const char* what) const {
    std::string_view s;
    if (try_string(off, &s)) return s;
    // try_string gives no reason for false, so its first test is repeated here to tell a bad start
    // from a missing NUL.
    if (!base_ || off >= size_) fail({damage_kind::string_address, what, address(off), 0});
    fail({damage_kind::unterminated, what, address(off), 0});
}

std::wstring area_t::wstring(std::uint64_t off, const char* what) const {
    if (!base_ || off >= size_) fail({damage_kind::string_address, what, address(off), 0});
    std::wstring out;
    for (std::uint64_t at = off;; at += 4) {
        // In a 14-byte area, a string at 8 reads one unit, then fails at 12 with only two bytes
        // left; the report gives the start, 8.
        if (!holds(at, 4)) fail({damage_kind::unterminated, what, address(off), 0});
        std::uint32_t w;
        std::memcpy(&w, base_ + at, 4);
        if (w == 0) return out;
        out.push_back(static_cast<wchar_t>(w));
    }
}

void table_walk_t::enter(const area_t& a, std::uint32_t table, unsigned depth) {
    // A depth equal to max_depth_ still passes.
    if (depth > max_depth_) {
        damage_t d{damage_kind::table_depth, "table chain", 0, 0};
        d.table = table;
        d.max_depth = max_depth_;
        a.fail(d);
    }
    // Table 5 grows an empty seen_ to six flags; widening before the + 1 keeps 0xFFFFFFFF from
    // wrapping to 0 where size_t has 64 bits.
    if (table >= seen_.size()) seen_.resize(std::size_t(table) + 1, false);
    if (seen_[table]) {
        damage_t d{damage_kind::table_twice, "table chain", 0, 0};
        d.table = table;
        a.fail(d);
    }
    // Marks are never cleared, so each new walk needs its own guard.
    seen_[table] = true;
}

}  // namespace vxformat
