// 256-way lookup tables over byte strings: the conversion and
// transliteration tables of the codeset database and the character and
// element tables of LC_COLLATE. A reader takes one byte at a time; an entry
// is __vx_tab_invalid, __vx_tab_continue | the number of the next table, or
// a leaf value. Tables are numbered depth first in ascending byte order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "format/records.h"

// One table: only the run of entries from the lowest byte set to the
// highest (a UTF-8 continuation table uses 64 of 256); the rest read as
// __vx_tab_invalid.
struct trie_table_t {
    unsigned lo = 0;                     // the lowest byte set, when any is
    const std::uint32_t* off = nullptr;  // entries lo, lo + 1, ...
    std::size_t size = 0;

    std::uint32_t get(unsigned b) const {
        return b >= lo && b - lo < size ? off[b - lo] : __vx_tab_invalid;
    }
    bool empty() const { return size == 0; }
    unsigned hi() const { return lo + static_cast<unsigned>(size) - 1; }
};

// The tables of one trie by number (the root first), their runs in one
// block.
class trie_tables_t {
public:
    std::size_t size() const { return index_.size(); }
    bool empty() const { return index_.empty(); }
    trie_table_t operator[](std::size_t i) const {
        const place_t& p = index_[i];
        return {p.lo, pool_.data() + p.at, p.size};
    }
    trie_table_t at(std::size_t i) const {
        index_.at(i);  // throws out_of_range past the end
        return (*this)[i];
    }
    void clear() {
        index_.clear();
        pool_.clear();
    }

    class const_iterator {
    public:
        const_iterator(const trie_tables_t* t, std::size_t i) : t_(t), i_(i) {}
        trie_table_t operator*() const { return (*t_)[i_]; }
        const_iterator& operator++() {
            ++i_;
            return *this;
        }
        bool operator!=(const const_iterator& o) const { return i_ != o.i_; }

    private:
        const trie_tables_t* t_;
        std::size_t i_;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, index_.size()}; }

private:
    friend class byte_trie_t;
    struct place_t {
        unsigned lo;
        std::uint32_t at;  // in pool_
        std::uint32_t size;
    };
    std::vector<place_t> index_;
    std::vector<std::uint32_t> pool_;
};

// Builds the tables in one pass over keys given in ascending byte order
// (bytes compared unsigned). What a key stands for:
//  - `leaf`: an entry holding its value, in the table of the key without
//    its last byte, when that table exists;
//  - `stop`: no entry, but like a leaf nothing is found through the key;
//  - `path`: tables for the key's proper prefixes.
// A key that begins with an earlier leaf or stop key (or equals one) is
// passed over: nothing is found through it, though as a path it still
// makes the tables above that key. With `extend`, a longer key instead
// turns the earlier key's entry into a table of its own whose entry 0x00
// is __vx_tab_ends | the earlier leaf (none for a stop), unless its next
// byte is 0x00 itself. A leaf whose table is only made by a later path key
// waits for it. finish() completes the tables.
class byte_trie_t {
public:
    static constexpr unsigned leaf = 1, stop = 2, path = 4;

    // Table number `root` + i becomes tables[i]; without tables, they are
    // only counted.
    explicit byte_trie_t(trie_tables_t* tables, unsigned root = 0, bool extend = false);

    // Room for about `entries` table entries, so that the block is not
    // copied as it grows (unused room is never touched).
    void reserve(std::size_t entries) {
        if (tabs_) tabs_->pool_.reserve(entries);
    }
    // False when the key is passed over (see blocker()).
    bool add(std::string_view key, std::uint32_t value, unsigned what = leaf | path);
    void finish();

    unsigned long tables() const { return count_; }
    unsigned long leaves() const { return leaves_; }
    // The leaf or stop key that the last key passed over begins with.
    std::string_view blocker() const {
        return blocker_len_ == std::string::npos ? std::string_view()
                                                 : std::string_view(blocker_.data(), blocker_len_);
    }

private:
    // A table on the chain, still being filled.
    struct open_t {
        std::uint32_t off[256];
        int lo, hi;          // the run set so far; none: lo > hi
        std::size_t number;  // its index in the tables
    };
    struct waiting_t {
        std::string key;
        std::uint32_t value;
    };
    void open(std::size_t number);
    void close_top();
    void set(std::size_t depth, unsigned char b, std::uint32_t v);
    void make_tables(std::string_view key, std::size_t limit);
    void descend(char b);
    void place_waiting();
    bool extend_blocker(std::string_view key);

    trie_tables_t* tabs_;
    unsigned root_;
    bool extend_;
    unsigned long count_ = 0;
    unsigned long leaves_ = 0;
    // open_[d]: the table for the first d bytes of the chain's key (depth_
    // + 1 of them in use; the others are kept for reuse).
    std::vector<open_t> open_;
    std::size_t depth_ = 0;
    // The first depth_ bytes: the chain's key; the first blocker_len_ bytes:
    // the last leaf or stop key taken (none: npos). Grown, never shrunk.
    std::string chain_key_;
    std::string blocker_;
    std::size_t blocker_len_ = std::string::npos;
    bool blocker_leaf_ = false;  // the blocker is a leaf (not a stop)
    std::uint32_t blocker_value_ = 0;
    std::vector<waiting_t> waiting_;
};
