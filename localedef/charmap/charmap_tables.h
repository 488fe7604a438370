// The characters of a map as one array in definition order, and the lookup
// tables over it: sorted arrays of entry numbers, read like ordered maps.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

struct charmap_entry_t {
    std::string name;
    std::string bytes;
    wchar_t wc = 0;
    wchar_t ucs = 0;
};

// Entries in blocks of fixed size: growing never copies them, and at most
// one block is partly empty.
class charmap_entries_t {
public:
    static constexpr std::size_t block_bits = 12;
    static constexpr std::size_t block_size = std::size_t(1) << block_bits;

    void push_back(charmap_entry_t&& e) {
        if (count % block_size == 0) blocks.emplace_back(new charmap_entry_t[block_size]);
        blocks.back()[count % block_size] = std::move(e);
        ++count;
    }
    const charmap_entry_t& operator[](std::size_t i) const {
        return blocks[i >> block_bits][i & (block_size - 1)];
    }
    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    const charmap_entry_t& front() const { return (*this)[0]; }
    const charmap_entry_t& back() const { return (*this)[count - 1]; }

private:
    std::vector<std::unique_ptr<charmap_entry_t[]>> blocks;
    std::size_t count = 0;
};

// The stepping and comparing of an iterator that is a position `at`.
template <class Derived, class Pos>
class stepping {
public:
    Derived& operator++() {
        ++at;
        return self();
    }
    Derived operator++(int) {
        Derived old = self();
        ++at;
        return old;
    }
    Derived& operator--() {
        --at;
        return self();
    }
    bool operator==(const stepping& o) const { return at == o.at; }
    bool operator!=(const stepping& o) const { return at != o.at; }

protected:
    stepping() = default;
    explicit stepping(Pos p) : at(p) {}
    Derived& self() { return static_cast<Derived&>(*this); }
    Pos at{};
};

// What a table reads from an entry: its key and its value.
namespace charmap_fields {
struct name {
    using type = std::string;
    using ref = const std::string&;
    static ref get(const charmap_entry_t& e) { return e.name; }
};
struct bytes {
    using type = std::string;
    using ref = const std::string&;
    static ref get(const charmap_entry_t& e) { return e.bytes; }
};
struct byte {
    using type = unsigned char;
    using ref = unsigned char;
    static ref get(const charmap_entry_t& e) { return static_cast<unsigned char>(e.bytes[0]); }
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

// Entry numbers sorted by key, one for each key: the first entry defining it.
template <class Key, class Value>
class charmap_table {
public:
    using key_type = typename Key::type;
    using mapped_type = typename Value::type;
    using value_type = std::pair<typename Key::ref, typename Value::ref>;
    using size_type = std::size_t;
    // Strings are looked up by any string-like argument.
    using key_arg = std::conditional_t<std::is_same_v<key_type, std::string>, std::string_view,
                                       key_type>;

    class const_iterator : public stepping<const_iterator, const std::uint32_t*> {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = charmap_table::value_type;
        using difference_type = std::ptrdiff_t;
        using reference = value_type;
        struct pointer {
            value_type v;
            const value_type* operator->() const { return &v; }
        };

        const_iterator() = default;
        const_iterator(const charmap_entries_t* e, const std::uint32_t* p)
            : stepping<const_iterator, const std::uint32_t*>(p), entries(e) {}
        value_type operator*() const {
            const charmap_entry_t& e = (*entries)[*at];
            return value_type(Key::get(e), Value::get(e));
        }
        pointer operator->() const { return pointer{**this}; }
    private:
        friend class charmap_table;
        using stepping<const_iterator, const std::uint32_t*>::at;
        const charmap_entries_t* entries = nullptr;
    };
    using iterator = const_iterator;

    charmap_table() = default;
    explicit charmap_table(const charmap_entries_t* e) : entries(e) {}

    // Rebuilds from the entries that `take` accepts.
    template <class Take>
    void rebuild(Take take) {
        std::vector<std::uint32_t> sorted;
        // Sorted as (leading key bits, entry number) pairs, the whole key
        // compared only on a tie: the entry number last keeps equal keys in
        // definition order, so the first of each run is the one kept.
        struct item_t {
            std::uint64_t lead;
            std::uint32_t index;
        };
        std::vector<item_t> items;
        for (std::uint32_t i = 0; i < entries->size(); ++i)
            if (take((*entries)[i])) items.push_back({lead_of(Key::get((*entries)[i])), i});
        auto less = [this](const item_t& a, const item_t& b) {
            if (a.lead != b.lead) return a.lead < b.lead;
            if constexpr (std::is_same_v<key_type, std::string>) {
                const std::string& ka = Key::get((*entries)[a.index]);
                const std::string& kb = Key::get((*entries)[b.index]);
                const int c = std::string_view(ka).compare(std::string_view(kb));
                if (c != 0) return c < 0;
            }
            return a.index < b.index;
        };
        // Maps mostly list their characters in key order already.
        if (!std::is_sorted(items.begin(), items.end(), less))
            std::sort(items.begin(), items.end(), less);
        sorted.reserve(items.size());
        for (std::size_t i = 0; i < items.size(); ++i)
            if (sorted.empty() || key_less(Key::get((*entries)[sorted.back()]),
                                          Key::get((*entries)[items[i].index])))
                sorted.push_back(items[i].index);
        sorted.shrink_to_fit();
        shared = std::make_shared<const std::vector<std::uint32_t>>(std::move(sorted));
    }

    // Takes the order of a table with the same key over the same entries.
    template <class OtherValue>
    void share_order(const charmap_table<Key, OtherValue>& other) {
        shared = other.shared;
    }

    const_iterator begin() const { return {entries, order().data()}; }
    const_iterator end() const { return {entries, order().data() + order().size()}; }
    size_type size() const { return order().size(); }
    bool empty() const { return order().empty(); }

    const_iterator lower_bound(key_arg k) const {
        const std::uint32_t* p = std::lower_bound(
            order().data(), order().data() + order().size(), k, [this](std::uint32_t i, key_arg key) {
                return key_less(Key::get((*entries)[i]), key);
            });
        return {entries, p};
    }
    const_iterator upper_bound(key_arg k) const {
        const std::uint32_t* p = std::upper_bound(
            order().data(), order().data() + order().size(), k, [this](key_arg key, std::uint32_t i) {
                return key_less(key, Key::get((*entries)[i]));
            });
        return {entries, p};
    }
    const_iterator find(key_arg k) const {
        const_iterator it = lower_bound(k);
        if (it == end() || key_less(k, it->first)) return end();
        return it;
    }
    size_type count(key_arg k) const { return find(k) == end() ? 0 : 1; }
    // The entry numbers in key order.
    const std::vector<std::uint32_t>& entry_order() const { return order(); }

    // The place of k in key order; size() when absent.
    size_type rank(key_arg k) const {
        const_iterator it = find(k);
        return it == end() ? size() : static_cast<size_type>(it.at - order().data());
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
    // A key's first eight bytes as a big-endian number (zero-padded), or a
    // number key biased so that unsigned order is its order.
    template <class K>
    static std::uint64_t lead_of(const K& k) {
        if constexpr (std::is_same_v<key_type, std::string>) {
            std::uint64_t v = 0;
            for (std::size_t i = 0; i < 8; ++i)
                v = v << 8 | (i < k.size() ? static_cast<unsigned char>(k[i]) : 0u);
            return v;
        } else {
            return static_cast<std::uint64_t>(static_cast<std::int64_t>(k)) ^ (std::uint64_t(1) << 63);
        }
    }

    template <class A, class B>
    static bool key_less(const A& a, const B& b) {
        if constexpr (std::is_same_v<key_type, std::string>)
            return std::string_view(a) < std::string_view(b);
        else
            return a < b;
    }

    template <class, class>
    friend class charmap_table;

    const std::vector<std::uint32_t>& order() const {
        static const std::vector<std::uint32_t> none;
        return shared ? *shared : none;
    }

    const charmap_entries_t* entries = nullptr;
    // Entry numbers in key order; tables of one key may share them.
    std::shared_ptr<const std::vector<std::uint32_t>> shared;
};

// Every name in definition order, duplicates included.
class charmap_names {
public:
    class const_iterator : public stepping<const_iterator, std::size_t> {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::string;
        using difference_type = std::ptrdiff_t;
        using reference = const std::string&;
        using pointer = const std::string*;

        const_iterator() = default;
        const_iterator(const charmap_entries_t* e, std::size_t i)
            : stepping<const_iterator, std::size_t>(i), entries(e) {}
        reference operator*() const { return (*entries)[at].name; }
        pointer operator->() const { return &(*entries)[at].name; }
        difference_type operator-(const const_iterator& o) const {
            return static_cast<difference_type>(at) - static_cast<difference_type>(o.at);
        }
    private:
        using stepping<const_iterator, std::size_t>::at;
        const charmap_entries_t* entries = nullptr;
    };
    using iterator = const_iterator;
    using value_type = std::string;

    explicit charmap_names(const charmap_entries_t* e) : entries(e) {}
    const_iterator begin() const { return {entries, 0}; }
    const_iterator end() const { return {entries, entries->size()}; }
    std::size_t size() const { return entries->size(); }
    bool empty() const { return entries->empty(); }
    const std::string& front() const { return entries->front().name; }
    const std::string& back() const { return entries->back().name; }
    bool operator==(const charmap_names& o) const {
        return size() == o.size() && std::equal(begin(), end(), o.begin());
    }

private:
    const charmap_entries_t* entries;
};
