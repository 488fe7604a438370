// The characters of a map as one array in definition order, and the lookup
// tables over it: sorted arrays of entry numbers, read like ordered maps.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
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

using charmap_entries_t = std::vector<charmap_entry_t>;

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

    class const_iterator {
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
        const_iterator(const charmap_entries_t* e, const std::uint32_t* p) : entries(e), at(p) {}
        value_type operator*() const {
            const charmap_entry_t& e = (*entries)[*at];
            return value_type(Key::get(e), Value::get(e));
        }
        pointer operator->() const { return pointer{**this}; }
        const_iterator& operator++() {
            ++at;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator old = *this;
            ++at;
            return old;
        }
        const_iterator& operator--() {
            --at;
            return *this;
        }
        bool operator==(const const_iterator& o) const { return at == o.at; }
        bool operator!=(const const_iterator& o) const { return at != o.at; }

    private:
        const charmap_entries_t* entries = nullptr;
        const std::uint32_t* at = nullptr;
    };
    using iterator = const_iterator;

    charmap_table() = default;
    explicit charmap_table(const charmap_entries_t* e) : entries(e) {}

    // Rebuilds from the entries that `take` accepts. A stable sort keeps
    // equal keys in definition order, so the first of each run is kept.
    template <class Take>
    void rebuild(Take take) {
        order.clear();
        for (std::uint32_t i = 0; i < entries->size(); ++i)
            if (take((*entries)[i])) order.push_back(i);
        auto less = [this](std::uint32_t a, std::uint32_t b) {
            return key_less(Key::get((*entries)[a]), Key::get((*entries)[b]));
        };
        // Maps mostly list their characters in key order already.
        if (!std::is_sorted(order.begin(), order.end(), less))
            std::stable_sort(order.begin(), order.end(), less);
        auto same = [this](std::uint32_t a, std::uint32_t b) {
            return !key_less(Key::get((*entries)[a]), Key::get((*entries)[b]));
        };
        order.erase(std::unique(order.begin(), order.end(), same), order.end());
        order.shrink_to_fit();
    }

    const_iterator begin() const { return {entries, order.data()}; }
    const_iterator end() const { return {entries, order.data() + order.size()}; }
    size_type size() const { return order.size(); }
    bool empty() const { return order.empty(); }

    const_iterator lower_bound(key_arg k) const {
        const std::uint32_t* p = std::lower_bound(
            order.data(), order.data() + order.size(), k, [this](std::uint32_t i, key_arg key) {
                return key_less(Key::get((*entries)[i]), key);
            });
        return {entries, p};
    }
    const_iterator upper_bound(key_arg k) const {
        const std::uint32_t* p = std::upper_bound(
            order.data(), order.data() + order.size(), k, [this](key_arg key, std::uint32_t i) {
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
    typename Value::ref at(key_arg k) const {
        const_iterator it = find(k);
        if (it == end()) throw std::out_of_range("charmap_table::at");
        return it->second;
    }

    bool operator==(const charmap_table& o) const {
        return size() == o.size() && std::equal(begin(), end(), o.begin());
    }

private:
    template <class A, class B>
    static bool key_less(const A& a, const B& b) {
        if constexpr (std::is_same_v<key_type, std::string>)
            return std::string_view(a) < std::string_view(b);
        else
            return a < b;
    }

    const charmap_entries_t* entries = nullptr;
    std::vector<std::uint32_t> order;
};

// Every name in definition order, duplicates included.
class charmap_names {
public:
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::string;
        using difference_type = std::ptrdiff_t;
        using reference = const std::string&;
        using pointer = const std::string*;

        const_iterator() = default;
        explicit const_iterator(const charmap_entry_t* p) : at(p) {}
        reference operator*() const { return at->name; }
        pointer operator->() const { return &at->name; }
        const_iterator& operator++() {
            ++at;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator old = *this;
            ++at;
            return old;
        }
        const_iterator& operator--() {
            --at;
            return *this;
        }
        difference_type operator-(const const_iterator& o) const { return at - o.at; }
        bool operator==(const const_iterator& o) const { return at == o.at; }
        bool operator!=(const const_iterator& o) const { return at != o.at; }

    private:
        const charmap_entry_t* at = nullptr;
    };
    using iterator = const_iterator;
    using value_type = std::string;

    explicit charmap_names(const charmap_entries_t* e) : entries(e) {}
    const_iterator begin() const { return const_iterator(entries->data()); }
    const_iterator end() const { return const_iterator(entries->data() + entries->size()); }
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
