// The one reader of the compiled databases, for the runtime library and the
// query mode. A file is not trusted: every read at an offset taken from it is
// checked against the bytes of the area it reads, and a read outside is
// handed to the area's damage handler, which throws (the runtime a
// vxlocale::error, the query mode error 399). Nothing is read outside a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace vxformat {

enum class damage_kind : std::uint8_t {
    range,           // bytes of a record, an array or a table outside the area
    string_address,  // a string that starts outside the area
    unterminated,    // a string that runs to the area's end without its NUL
    table_depth,     // a table walk deeper than the longest key
    table_twice,     // a table walk that meets a table again (a loop, a shared table)
    structure,       // the file's own layout rules broken (areas out of order ...)
};

struct damage_t {
    damage_kind kind;
    const char* what;         // the value being read, for messages
    std::uintptr_t address;   // where the offset leads (perhaps outside)
    std::uint64_t length;     // range: the bytes wanted
    std::uint32_t table = 0;  // table_depth, table_twice
    unsigned max_depth = 0;   // table_depth
};

// Must not return: it throws. `context` is the one given to the area.
using damage_handler_t = void (*)(const void* context, const damage_t& d);

// The bytes [base, base + size) of a mapped file (or of a data area in it).
class area_t {
public:
    area_t() = default;
    area_t(const unsigned char* base, std::size_t size, damage_handler_t handler,
           const void* context)
        : base_(base), size_(size), handler_(handler), context_(context) {}

    const unsigned char* base() const { return base_; }
    std::size_t size() const { return size_; }
    explicit operator bool() const { return base_ != nullptr; }

    bool holds(std::uint64_t off, std::uint64_t n) const {
        return base_ && off <= size_ && n <= size_ - off;
    }
    // The area that starts at `off` and runs to this one's end.
    area_t from(std::uint64_t off, const char* what) const {
        need(off, 0, what);
        return area_t(base_ + off, size_ - off, handler_, context_);
    }
    // The n bytes at off lie inside, and base + off is aligned to `align`.
    void need(std::uint64_t off, std::uint64_t n, const char* what, std::size_t align = 1) const {
        if (!holds(off, n) || (align > 1 && address(off) % align != 0))
            fail({damage_kind::range, what, address(off), n});
    }

    std::uint32_t word(std::uint64_t off, const char* what) const {
        need(off, 4, what);
        std::uint32_t w;
        std::memcpy(&w, base_ + off, 4);
        return w;
    }
    unsigned char byte(std::uint64_t off, const char* what) const {
        need(off, 1, what);
        return base_[off];
    }
    // A one-byte number of a text category: 127 is "not given", read as -1.
    int number(std::uint64_t off, const char* what) const {
        const signed char c = static_cast<signed char>(byte(off, what));
        return c == 127 ? -1 : c;
    }
    // A copy of the record R at off (the file need not be aligned for it).
    template <class R>
    R record(std::uint64_t off, const char* what) const {
        need(off, sizeof(R), what);
        R r;
        std::memcpy(&r, base_ + off, sizeof r);
        return r;
    }
    // `count` elements of T at off, in place: inside and aligned for T.
    template <class T>
    const T* array(std::uint64_t off, std::uint64_t count, const char* what) const {
        const std::uint64_t most = UINT64_MAX / sizeof(T);
        need(off, count > most ? UINT64_MAX : count * sizeof(T), what, alignof(T));
        return reinterpret_cast<const T*>(base_ + off);
    }

    // A NUL-terminated string at off; its bytes stay in the file.
    std::string_view string(std::uint64_t off, const char* what) const;
    // The same without a damage report: false when outside.
    bool try_string(std::uint64_t off, std::string_view* s) const;
    // A zero-terminated wide string of 32-bit units at off (any alignment).
    std::wstring wstring(std::uint64_t off, const char* what) const;

    // Reports damage of the file's own layout through the handler.
    [[noreturn]] void fail(const char* what) const {
        fail({damage_kind::structure, what, address(0), 0});
    }
    [[noreturn]] void fail(const damage_t& d) const;

private:
    std::uintptr_t address(std::uint64_t off) const {
        return reinterpret_cast<std::uintptr_t>(base_) + static_cast<std::uintptr_t>(off);
    }

    const unsigned char* base_ = nullptr;
    std::size_t size_ = 0;
    damage_handler_t handler_ = nullptr;
    const void* context_ = nullptr;
};

// The guard of one walk through a chain of tables (tries): each table is
// entered once, and no deeper than the longest key allows.
class table_walk_t {
public:
    explicit table_walk_t(unsigned max_depth) : max_depth_(max_depth) {}
    // Damage (through `a`) when `table` was entered before or `depth` is
    // beyond the limit; otherwise marks it.
    void enter(const area_t& a, std::uint32_t table, unsigned depth);
    unsigned max_depth() const { return max_depth_; }

private:
    unsigned max_depth_;
    std::vector<bool> seen_;
};

}  // namespace vxformat
