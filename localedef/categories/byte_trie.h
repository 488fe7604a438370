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

#include "localedef/def/db_records.h"

// A table while it is built: only the run of entries from the lowest byte
// set to the highest (a UTF-8 continuation table uses 64 of 256); the rest
// read as __vx_tab_invalid.
struct trie_table_t {
    unsigned char lo = 0;             // the lowest byte set, when any is
    std::vector<std::uint32_t> off;  // entries lo, lo + 1, ...
    void set(unsigned char b, std::uint32_t v);
    std::uint32_t get(unsigned b) const {
        return b >= lo && b - lo < off.size() ? off[b - lo] : __vx_tab_invalid;
    }
    bool empty() const { return off.empty(); }
    unsigned hi() const { return lo + static_cast<unsigned>(off.size()) - 1; }
};

// Builds the tables in one pass over keys given in ascending byte order
// (bytes compared unsigned). What a key stands for:
//  - `leaf`: an entry holding its value, in the table of the key without
//    its last byte, when that table exists;
//  - `stop`: no entry, but like a leaf nothing is found through the key;
//  - `path`: tables for the key's proper prefixes.
// A key that begins with an earlier leaf or stop key (or equals one) is
// passed over: nothing is found through it, though as a path it still
// makes the tables above that key. A leaf whose table is only made by a
// later path key waits for it.
class byte_trie_t {
public:
    static constexpr unsigned leaf = 1, stop = 2, path = 4;

    // Without `tables`, only counts; otherwise table number `root` + i is
    // (*tables)[i], the root first.
    explicit byte_trie_t(std::vector<trie_table_t>* tables, unsigned root = 0);

    // False when the key is passed over (see blocker()).
    bool add(std::string_view key, std::uint32_t value, unsigned what = leaf | path);

    unsigned long tables() const { return count_; }
    unsigned long leaves() const { return leaves_; }
    // The leaf or stop key that the last key passed over begins with.
    std::string_view blocker() const { return blocker_; }

private:
    struct waiting_t {
        std::string key;
        std::uint32_t value;
    };
    void set(std::size_t depth, unsigned char b, std::uint32_t v);
    void make_tables(std::string_view key, std::size_t limit);
    void place_waiting();

    std::vector<trie_table_t>* tabs_;
    unsigned root_;
    unsigned long count_ = 1;
    unsigned long leaves_ = 0;
    // chain_[d]: the index of the table for the first d bytes of chain_key_.
    std::vector<std::size_t> chain_;
    std::string chain_key_;
    std::string blocker_;
    bool have_blocker_ = false;
    std::vector<waiting_t> waiting_;
};
