// The storage of the collation description: names held once and numbered,
// tokens of 16 bytes in one pool, and entries in one arena, linked into
// lists. The common table has about 85,000 entries; a node per token and a
// copy of each name would cost a kilobyte a definition.
#pragma once

#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "localedef/scanner/scanner.h"

// Blocks of fixed size: growing never moves an element, and an index finds
// it with a shift.
template <class T>
class block_array {
public:
    static constexpr std::uint32_t block_bits = 12;
    static constexpr std::uint32_t block_size = std::uint32_t(1) << block_bits;

    std::uint32_t push_back(const T& v) {
        if (count == UINT32_MAX) throw std::length_error("collation description too large");
        if (count % block_size == 0) blocks.emplace_back(new T[block_size]);
        blocks.back()[count % block_size] = v;
        return count++;
    }
    T& operator[](std::uint32_t i) { return blocks[i >> block_bits][i & (block_size - 1)]; }
    const T& operator[](std::uint32_t i) const {
        return blocks[i >> block_bits][i & (block_size - 1)];
    }
    std::uint32_t size() const { return count; }

private:
    std::vector<std::unique_ptr<T[]>> blocks;
    std::uint32_t count = 0;
};

// Each distinct name once, numbered from 0 in order of first use. A name's
// record (its length, its id, the text and a NUL) lies in chunks of 64 KiB;
// the table finds it by hash, a byte of the hash beside each slot, so that
// a probe reads a text only when that byte matches.
class name_pool_t {
public:
    static constexpr std::uint32_t none = UINT32_MAX;
    std::uint32_t intern(std::string_view s);
    // The id of `s`; none when it was never interned.
    std::uint32_t find(std::string_view s) const;
    std::string_view view(std::uint32_t id) const { return text_at(texts[id]); }
    std::uint32_t size() const { return static_cast<std::uint32_t>(texts.size()); }

private:
    static constexpr std::uint32_t chunk_bits = 16;
    static constexpr std::uint32_t chunk_size = std::uint32_t(1) << chunk_bits;

    const char* record(std::uint32_t at) const {
        return chunks[at >> chunk_bits].get() + (at & (chunk_size - 1));
    }
    std::uint32_t field(std::uint32_t at, std::size_t i) const {
        std::uint32_t v;
        std::memcpy(&v, record(at) + i * sizeof v, sizeof v);
        return v;
    }
    std::string_view text_at(std::uint32_t at) const {
        return {record(at) + 2 * sizeof(std::uint32_t), field(at, 0)};
    }
    std::uint32_t store(std::string_view s, std::uint32_t id);
    // The slot of `s`, or the free slot where it would go.
    std::size_t slot_of(std::string_view s, std::size_t hash) const;
    void grow();

    std::vector<std::uint32_t> texts;  // by id: where its record is
    std::vector<std::uint8_t> tags;    // by slot: 0 free, else a byte of the hash
    std::vector<std::uint32_t> slots;  // by slot: where the record is
    std::vector<std::unique_ptr<char[]>> chunks;
    std::uint32_t chunk_used = chunk_size;  // bytes used in the last chunk
};

// A token of the description in 12 bytes: its text is a name of the pool;
// the file is kept by the token pool for runs of tokens, and so is a column
// too large for its 24 bits (a line of 16 MiB).
struct coll_token_t {
    static constexpr std::uint32_t long_column = 0xFFFFFF;

    std::uint32_t name = 0;
    std::uint32_t line = 0;
    std::uint32_t column_kind = 0;  // the column, above the Scanner::token_id

    std::uint32_t column() const { return column_kind >> 8; }
    std::uint8_t token() const { return static_cast<std::uint8_t>(column_kind & 0xFF); }
};

// Every token of the description in reading order, by index.
class token_pool_t {
public:
    std::uint32_t add(const Scanner::token_t& t);
    const coll_token_t& operator[](std::uint32_t i) const { return tokens[i]; }
    Scanner::token_id kind(std::uint32_t i) const {
        return static_cast<Scanner::token_id>(tokens[i].token());
    }
    std::string_view text(std::uint32_t i) const { return names.view(tokens[i].name); }
    std::uint32_t name(std::uint32_t i) const { return tokens[i].name; }
    // The full token, for messages and for the weight readers.
    Scanner::token_t token(std::uint32_t i) const;
    const name_pool_t& name_pool() const { return names; }

private:
    name_pool_t names;
    block_array<coll_token_t> tokens;
    // (first token, file) where the file changes; in token order.
    std::vector<std::pair<std::uint32_t, source_name>> files;
    // (token, column) of the tokens whose column is long_column or more.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> long_columns;
};

// A list linked through the `prev` and `next` members of nodes that live in
// a block_array (which the list does not own).
template <class Node>
class node_list {
public:
    static constexpr std::uint32_t none = UINT32_MAX;

    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Node;
        using difference_type = std::ptrdiff_t;
        using reference = Node&;
        using pointer = Node*;

        iterator() = default;
        iterator(block_array<Node>* nodes, std::uint32_t at) : nodes(nodes), at(at) {}
        Node& operator*() const { return (*nodes)[at]; }
        Node* operator->() const { return &(*nodes)[at]; }
        iterator& operator++() {
            at = (*nodes)[at].next;
            return *this;
        }
        iterator operator++(int) {
            iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const iterator& o) const { return at == o.at; }
        bool operator!=(const iterator& o) const { return at != o.at; }
        std::uint32_t index() const { return at; }

    private:
        block_array<Node>* nodes = nullptr;
        std::uint32_t at = none;
    };
    using const_iterator = iterator;

    explicit node_list(block_array<Node>* nodes) : nodes(nodes) {}

    iterator begin() const { return {nodes, first}; }
    iterator end() const { return {nodes, none}; }
    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    Node& front() const { return (*nodes)[first]; }
    Node& back() const { return (*nodes)[last]; }
    std::uint32_t first_index() const { return first; }

    // Links node `x` before node `before` (none: at the end).
    void link_before(std::uint32_t x, std::uint32_t before) {
        Node& n = (*nodes)[x];
        n.next = before;
        n.prev = before == none ? last : (*nodes)[before].prev;
        if (n.prev == none)
            first = x;
        else
            (*nodes)[n.prev].next = x;
        if (before == none)
            last = x;
        else
            (*nodes)[before].prev = x;
        ++count;
    }
    void unlink(std::uint32_t x) {
        Node& n = (*nodes)[x];
        if (n.prev == none)
            first = n.next;
        else
            (*nodes)[n.prev].next = n.next;
        if (n.next == none)
            last = n.prev;
        else
            (*nodes)[n.next].prev = n.prev;
        n.prev = n.next = none;
        --count;
    }

private:
    block_array<Node>* nodes;
    std::uint32_t first = none, last = none;
    std::size_t count = 0;
};
