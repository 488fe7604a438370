// The characters of a map as one array in definition order, and the lookup
// tables over it, read like ordered maps: names are found by hashing, the
// other keys by bisection over entry numbers in key order.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// One character: its wide and UCS-4 values, and its text in the map's
// chunks: the name's length (one byte, or 0xFF and four more after the
// encoding's), the encoding's length, the name, the encoding.
struct charmap_entry_t {
    const char* text = nullptr;
    wchar_t wc = 0;
    wchar_t ucs = 0;

    std::string_view name() const {
        const unsigned char n = static_cast<unsigned char>(text[0]);
        if (n != long_name) return {text + 2, n};
        std::uint32_t size;
        std::memcpy(&size, text + 2, sizeof size);
        return {text + 6, size};
    }
    std::size_t bytes_size() const { return static_cast<unsigned char>(text[1]); }
    std::string_view bytes() const {
        const std::string_view n = name();
        return {n.data() + n.size(), bytes_size()};
    }

    static constexpr unsigned char long_name = 0xFF;
};

// Entries in blocks of fixed size, their texts in chunks: growing never
// moves either, and at most one block and one chunk are partly empty.
class charmap_entries_t {
public:
    static constexpr std::size_t block_bits = 12;
    static constexpr std::size_t block_size = std::size_t(1) << block_bits;
    static constexpr std::size_t chunk_size = std::size_t(1) << 16;

    // The encoding is at most 255 bytes long.
    void push_back(std::string_view name, std::string_view bytes, wchar_t wc, wchar_t ucs);
    const charmap_entry_t& operator[](std::size_t i) const {
        return blocks[i >> block_bits][i & (block_size - 1)];
    }
    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    const charmap_entry_t& front() const { return (*this)[0]; }
    const charmap_entry_t& back() const { return (*this)[count - 1]; }

private:
    char* text_room(std::size_t n);

    std::vector<std::unique_ptr<charmap_entry_t[]>> blocks;
    std::vector<std::unique_ptr<char[]>> chunks;
    char* text_free = nullptr;
    std::size_t text_left = 0;
    std::size_t count = 0;
};

// What operator-> of an iterator giving its elements by value returns: the
// element, kept alive for the member access.
template <class Value>
struct held_value {
    Value v;
    const Value* operator->() const { return &v; }
};

// A place in a sequence read by index, giving its elements by value.
template <class Seq, class Value>
class index_iterator {
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = Value;
    using difference_type = std::ptrdiff_t;
    using reference = Value;
    using pointer = held_value<Value>;

    index_iterator() = default;
    index_iterator(const Seq* s, std::size_t i) : seq(s), at(i) {}
    Value operator*() const { return (*seq)[at]; }
    pointer operator->() const { return pointer{**this}; }
    index_iterator& operator++() {
        ++at;
        return *this;
    }
    index_iterator operator++(int) {
        index_iterator old = *this;
        ++at;
        return old;
    }
    bool operator==(const index_iterator& o) const { return at == o.at; }
    bool operator!=(const index_iterator& o) const { return at != o.at; }
    difference_type operator-(const index_iterator& o) const {
        return static_cast<difference_type>(at) - static_cast<difference_type>(o.at);
    }

private:
    const Seq* seq = nullptr;
    std::size_t at = 0;
};

// Entry numbers in some order: a list, or every entry in definition order
// (which needs none).
class charmap_order {
public:
    using const_iterator = index_iterator<charmap_order, std::uint32_t>;

    void assign(std::vector<std::uint32_t>&& v) {
        list = std::move(v);
        whole = 0;
        is_whole = false;
    }
    void assign_whole(std::size_t n) {
        std::vector<std::uint32_t>().swap(list);
        whole = n;
        is_whole = true;
    }
    std::size_t size() const { return is_whole ? whole : list.size(); }
    bool empty() const { return size() == 0; }
    std::uint32_t operator[](std::size_t i) const {
        return is_whole ? static_cast<std::uint32_t>(i) : list[i];
    }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    std::vector<std::uint32_t> list;
    std::size_t whole = 0;
    bool is_whole = false;
};

// Whether `take` accepts entry i. A take that reads something kept by entry
// number (called with the number) spares reading the entry itself.
template <class Take>
bool charmap_takes(Take& take, const charmap_entries_t& entries, std::size_t i) {
    if constexpr (std::is_invocable_r_v<bool, Take&, std::size_t>)
        return take(i);
    else
        return take(entries[i]);
}

// Entry numbers by name, one for each name: the first entry defining it.
// Names of code points in the form maps use ("<U" and four or eight
// upper-case hexadecimal digits, ">") are found in pages by their number,
// where neighbouring characters stay neighbours; other names by hashing.
class charmap_name_index {
public:
    static constexpr std::uint32_t none = 0xFFFFFFFFu;

    // Indexes the entries that `take` accepts (see charmap_takes). Each
    // name is read once: a code point name goes to its page at once, the
    // others are hashed once they are counted.
    template <class Take>
    void build(const charmap_entries_t& entries, Take take) {
        start(entries.size());
        std::vector<std::uint32_t> others;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (!charmap_takes(take, entries, i)) continue;
            std::uint32_t key;
            if (code_point_key(entries[i].name(), key))
                insert_code_point(key, static_cast<std::uint32_t>(i));
            else
                others.push_back(static_cast<std::uint32_t>(i));
        }
        allocate(others.size(), entries.size());
        for (const std::uint32_t i : others) insert(entries, i);
    }
    // The entry of the name, or none.
    std::uint32_t find(const charmap_entries_t& entries, std::string_view name) const;
    std::size_t size() const { return count; }
    // The entries held, in definition order.
    std::vector<std::uint32_t> ascending(std::size_t entry_count) const;

private:
    static constexpr unsigned page_bits = 8;
    // Four-digit names, then eight-digit ones up to U+10FFFF.
    static constexpr std::uint32_t code_keys = 0x10000 + 0x110000;
    static constexpr std::size_t page_count = code_keys >> page_bits;

    // The number of a code point name, when it has the form of the pages.
    static bool code_point_key(std::string_view name, std::uint32_t& key);
    // Empties the pages, with room for as many as can be used (untouched
    // room costs no memory); then code point names go in, then allocate()
    // makes the hash for the others.
    void start(std::size_t entry_count);
    void insert_code_point(std::uint32_t key, std::uint32_t i);
    void allocate(std::size_t others, std::size_t entry_count);
    // A name that is not a code point name.
    void insert(const charmap_entries_t& entries, std::uint32_t i);

    // The slot's tag for a hash: with entry numbers of 24 bits, the top
    // byte holds 0x80 and seven bits of the hash, which rule out most other
    // names before their entries are read.
    std::uint32_t tag_of(std::uint64_t h) const {
        return tagged ? (0x80u | static_cast<std::uint32_t>(h & 0x7F)) << 24 : 0;
    }
    std::uint32_t tag_mask() const { return tagged ? 0xFF000000u : 0; }
    bool occupied(std::uint32_t slot) const { return slot != empty; }
    std::uint32_t entry_of(std::uint32_t slot) const { return tagged ? slot & 0xFFFFFF : slot; }

    // Code point names: the page of each key range (none when unused), and
    // the pages' entry numbers.
    std::vector<std::uint32_t> page_at;
    std::vector<std::uint32_t> pages;
    // Other names.
    std::vector<std::uint32_t> slots;
    bool tagged = true;
    std::uint32_t empty = 0;
    unsigned shift = 63;
    std::size_t count = 0;
};

// What a table holds: its keys in key order, and for names the hash.
struct charmap_index {
    std::size_t count = 0;
    charmap_order order;
    // Tables keyed by name: the hash, and the key order once wanted.
    charmap_name_index names;
    std::once_flag ordered;
};

// Sorts entry numbers by `less`, keeping the given order among equals. Maps
// mostly list their characters in a few ascending runs, which are merged.
void sort_charmap_order(std::vector<std::uint32_t>& v,
                        bool (*less)(const charmap_entries_t&, std::uint32_t, std::uint32_t),
                        const charmap_entries_t& entries);

// What a table reads from an entry: its key and its value.
namespace charmap_fields {
struct name {
    using type = std::string;
    using ref = std::string_view;
    static ref get(const charmap_entry_t& e) { return e.name(); }
};
struct bytes {
    using type = std::string;
    using ref = std::string_view;
    static ref get(const charmap_entry_t& e) { return e.bytes(); }
};
struct byte {
    using type = unsigned char;
    using ref = unsigned char;
    static ref get(const charmap_entry_t& e) {
        return static_cast<unsigned char>(e.bytes()[0]);
    }
};
struct wc {
    using type = wchar_t;
    using ref = wchar_t;
    static ref get(const charmap_entry_t& e) { return e.wc; }
};
struct ucs {
    using type = wchar_t;
    using ref = wchar_t;
    static ref get(const charmap_entry_t& e) { return e.ucs; }
};
}  // namespace charmap_fields

// One key for each entry that defines it first. A table keyed by name finds
// its keys by hashing and puts them in key order only when first walked in
// that order; the others keep their entry numbers in key order.
template <class Key, class Value>
class charmap_table {
    static constexpr bool hashed = std::is_same_v<Key, charmap_fields::name>;
    static constexpr std::uint32_t none = charmap_name_index::none;
    static constexpr std::size_t no_pos = ~std::size_t(0);

public:
    using key_type = typename Key::type;
    using mapped_type = typename Value::type;
    using value_type = std::pair<typename Key::ref, typename Value::ref>;
    using size_type = std::size_t;
    // Strings are looked up by any string-like argument.
    using key_arg = std::conditional_t<std::is_same_v<key_type, std::string>, std::string_view,
                                       key_type>;

    // An entry, and its place in key order (found when first stepped from
    // an iterator that find() gave).
    class const_iterator {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = charmap_table::value_type;
        using difference_type = std::ptrdiff_t;
        using reference = value_type;
        using pointer = held_value<value_type>;

        const_iterator() = default;
        value_type operator*() const {
            const charmap_entry_t& e = (*table->entries)[entry];
            return value_type(Key::get(e), Value::get(e));
        }
        pointer operator->() const { return pointer{**this}; }
        const_iterator& operator++() {
            move_to(place() + 1);
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator old = *this;
            ++*this;
            return old;
        }
        const_iterator& operator--() {
            move_to(place() - 1);
            return *this;
        }
        bool operator==(const const_iterator& o) const { return entry == o.entry; }
        bool operator!=(const const_iterator& o) const { return entry != o.entry; }

    private:
        friend class charmap_table;
        const_iterator(const charmap_table* t, std::size_t p, std::uint32_t e)
            : table(t), pos(p), entry(e) {}
        std::size_t place() const {
            if (pos == no_pos) pos = table->place_of(entry);
            return pos;
        }
        void move_to(std::size_t p) {
            pos = p;
            const charmap_order& o = table->order();
            entry = p < o.size() ? o[p] : none;
        }
        const charmap_table* table = nullptr;
        mutable std::size_t pos = 0;
        std::uint32_t entry = none;
    };
    using iterator = const_iterator;

    charmap_table() = default;
    explicit charmap_table(const charmap_entries_t* e) : entries(e) {}

    // Rebuilds from the entries that `take` accepts.
    template <class Take>
    void rebuild(Take take) {
        auto ix = std::make_shared<index_t>();
        const std::size_t n = entries->size();
        if constexpr (hashed) {
            ix->names.build(*entries, take);
            ix->count = ix->names.size();
        } else {
            // Entries that already stand in strict key order need no list.
            bool whole = true;
            for (std::size_t i = 0; i < n && whole; ++i)
                whole = charmap_takes(take, *entries, i) &&
                        (i == 0 || less(*entries, std::uint32_t(i - 1), std::uint32_t(i)));
            if (whole) {
                ix->order.assign_whole(n);
            } else {
                std::vector<std::uint32_t> list;
                for (std::uint32_t i = 0; i < n; ++i)
                    if (charmap_takes(take, *entries, i)) list.push_back(i);
                sort_charmap_order(list, &less, *entries);
                // The first of each run of equal keys is the first definition.
                std::size_t kept = 0;
                for (std::size_t i = 0; i < list.size(); ++i)
                    if (kept == 0 || less(*entries, list[kept - 1], list[i])) list[kept++] = list[i];
                list.resize(kept);
                list.shrink_to_fit();
                ix->order.assign(std::move(list));
            }
            ix->count = ix->order.size();
        }
        shared = std::move(ix);
    }

    // Takes the index of a table with the same key over the same entries.
    template <class OtherValue>
    void share_order(const charmap_table<Key, OtherValue>& other) {
        shared = other.shared;
    }

    const_iterator begin() const { return at_place(0); }
    const_iterator end() const { return {this, size(), none}; }
    size_type size() const { return shared ? shared->count : 0; }
    bool empty() const { return size() == 0; }

    const_iterator lower_bound(key_arg k) const {
        return at_place(bound(k, [](key_arg a, key_arg b) { return a < b; }));
    }
    const_iterator upper_bound(key_arg k) const {
        return at_place(bound(k, [](key_arg a, key_arg b) { return !(b < a); }));
    }
    const_iterator find(key_arg k) const {
        if constexpr (hashed) {
            if (!shared) return end();
            const std::uint32_t e = shared->names.find(*entries, k);
            return e == none ? end() : const_iterator(this, no_pos, e);
        } else {
            const std::size_t p = bound(k, [](key_arg a, key_arg b) { return a < b; });
            const charmap_order& o = order();
            if (p == o.size() || k < key_arg(Key::get((*entries)[o[p]]))) return end();
            return {this, p, o[p]};
        }
    }
    size_type count(key_arg k) const { return find(k) == end() ? 0 : 1; }
    // The entry numbers in key order.
    const charmap_order& entry_order() const { return order(); }

    // The place of k in key order; size() when absent.
    size_type rank(key_arg k) const {
        const_iterator it = find(k);
        return it == end() ? size() : it.place();
    }
    typename Value::ref at(key_arg k) const {
        const_iterator it = find(k);
        if (it == end()) throw std::out_of_range("charmap_table::at");
        return it->second;
    }

    bool operator==(const charmap_table& o) const {
        return size() == o.size() && std::equal(begin(), end(), o.begin());
    }

private:
    template <class, class>
    friend class charmap_table;

    using index_t = charmap_index;

    static bool less(const charmap_entries_t& es, std::uint32_t a, std::uint32_t b) {
        return key_arg(Key::get(es[a])) < key_arg(Key::get(es[b]));
    }

    const charmap_order& order() const {
        static const charmap_order no_entries;
        if (!shared) return no_entries;
        if constexpr (hashed) {
            index_t& ix = *shared;
            std::call_once(ix.ordered, [&] {
                std::vector<std::uint32_t> list = ix.names.ascending(entries->size());
                sort_charmap_order(list, &less, *entries);
                ix.order.assign(std::move(list));
            });
        }
        return shared->order;
    }

    // The first place in key order whose key is not `before` k.
    template <class Before>
    std::size_t bound(key_arg k, Before before) const {
        const charmap_order& o = order();
        std::size_t lo = 0, n = o.size();
        while (n > 0) {
            const std::size_t half = n / 2;
            if (before(key_arg(Key::get((*entries)[o[lo + half]])), k)) {
                lo += half + 1;
                n -= half + 1;
            } else {
                n = half;
            }
        }
        return lo;
    }

    const_iterator at_place(std::size_t p) const {
        const charmap_order& o = order();
        return {this, p, p < o.size() ? o[p] : none};
    }

    std::size_t place_of(std::uint32_t e) const {
        if (e == none) return size();
        return bound(key_arg(Key::get((*entries)[e])), [](key_arg a, key_arg b) { return a < b; });
    }

    const charmap_entries_t* entries = nullptr;
    // Tables of one key may share it.
    std::shared_ptr<index_t> shared;
};

// Every name in definition order, duplicates included.
class charmap_names {
public:
    using const_iterator = index_iterator<charmap_names, std::string_view>;
    using iterator = const_iterator;
    using value_type = std::string_view;

    explicit charmap_names(const charmap_entries_t* e) : entries(e) {}
    std::string_view operator[](std::size_t i) const { return (*entries)[i].name(); }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, entries->size()}; }
    std::size_t size() const { return entries->size(); }
    bool empty() const { return entries->empty(); }
    std::string_view front() const { return entries->front().name(); }
    std::string_view back() const { return entries->back().name(); }
    bool operator==(const charmap_names& o) const {
        return size() == o.size() && std::equal(begin(), end(), o.begin());
    }

private:
    const charmap_entries_t* entries;
};
