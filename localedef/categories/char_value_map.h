// Values by wide character, read like an ordered map, for a table that most
// characters of the map may join (a class mask): the map's characters get a
// slot each in one array in wide order, up front, with a flag for those
// holding a value; a character the map lacks goes to a node map beside it.
// Iteration and size see only the characters holding a value.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

template <class V>
class char_value_map {
    using flat_t = std::vector<std::pair<const wchar_t, V>>;
    using extra_t = std::map<wchar_t, V>;

public:
    using key_type = wchar_t;
    using mapped_type = V;
    using value_type = std::pair<const wchar_t, V>;
    using entry_t = value_type;

    template <bool Const>
    class basic_iterator {
        using extra_it = std::conditional_t<Const, typename extra_t::const_iterator,
                                            typename extra_t::iterator>;
        using owner_p = std::conditional_t<Const, const char_value_map*, char_value_map*>;

    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = char_value_map::value_type;
        using difference_type = std::ptrdiff_t;
        using reference = std::conditional_t<Const, const entry_t&, entry_t&>;
        using pointer = std::conditional_t<Const, const entry_t*, entry_t*>;

        basic_iterator() = default;
        basic_iterator(owner_p m, std::size_t i, extra_it x) : m(m), i(i), x(x) { skip(); }
        template <bool C = Const, class = std::enable_if_t<C>>
        basic_iterator(const basic_iterator<false>& o) : m(o.m), i(o.i), x(o.x) {}

        reference operator*() const { return on_flat() ? m->flat[i] : *x; }
        pointer operator->() const { return &**this; }
        basic_iterator& operator++() {
            if (on_flat())
                ++i;
            else
                ++x;
            skip();
            return *this;
        }
        basic_iterator operator++(int) {
            basic_iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const basic_iterator& o) const { return i == o.i && x == o.x; }
        bool operator!=(const basic_iterator& o) const { return !(*this == o); }

    private:
        friend class basic_iterator<true>;
        void skip() {
            while (i < m->flat.size() && !m->held[i]) ++i;
        }
        bool on_flat() const {
            return i < m->flat.size() && (x == m->extra.end() || m->flat[i].first < x->first);
        }
        owner_p m = nullptr;
        std::size_t i = 0;
        extra_it x{};
    };
    using iterator = basic_iterator<false>;
    using const_iterator = basic_iterator<true>;

    iterator begin() { return {this, 0, extra.begin()}; }
    iterator end() { return {this, flat.size(), extra.end()}; }
    const_iterator begin() const { return {this, 0, extra.begin()}; }
    const_iterator end() const { return {this, flat.size(), extra.end()}; }
    std::size_t size() const { return n_held + extra.size(); }
    bool empty() const { return size() == 0; }

    // Gives a slot to each key of `chars` (a table iterated in ascending
    // wide order, the key first); only while nothing is stored.
    template <class Table>
    void key_by(const Table& chars) {
        if (!flat.empty() || !extra.empty()) return;
        flat.reserve(chars.size());
        for (const auto& e : chars)
            if (flat.empty() || flat.back().first < e.first) flat.emplace_back(e.first, V{});
        held.assign(flat.size(), false);
    }

    // Drops the slots holding no value (a character given one later goes
    // beside the array).
    void compact() {
        if (n_held == flat.size()) return;
        flat_t kept;
        kept.reserve(n_held);
        for (std::size_t i = 0; i < flat.size(); ++i)
            if (held[i]) kept.emplace_back(flat[i]);
        flat.swap(kept);
        held.assign(flat.size(), true);
    }

    iterator find(wchar_t wc) {
        const std::size_t i = slot(wc);
        if (i < flat.size()) return held[i] ? iterator(this, i, extra.end()) : end();
        auto x = extra.find(wc);
        if (x == extra.end()) return end();
        return {this, flat.size(), x};
    }
    const_iterator find(wchar_t wc) const { return const_cast<char_value_map*>(this)->find(wc); }
    std::size_t count(wchar_t wc) const { return find(wc) == end() ? 0 : 1; }
    V& operator[](wchar_t wc) {
        const std::size_t i = slot(wc);
        if (i == flat.size()) return extra[wc];
        return hold(i);
    }
    // operator[] for keys taken in ascending order, as a walk over a range
    // gives them: `pos` keeps the slot of the previous key, and the slots
    // just after it are tried before a search.
    V& near(wchar_t wc, std::size_t& pos) {
        std::size_t i = flat.size();
        for (std::size_t j = pos; j < flat.size() && j < pos + 3; ++j)
            if (flat[j].first == wc) {
                i = j;
                break;
            }
        if (i == flat.size()) i = slot(wc);
        if (i == flat.size()) return extra[wc];
        pos = i;
        return hold(i);
    }
    const V& at(wchar_t wc) const {
        auto it = find(wc);
        if (it == end()) throw std::out_of_range("char_value_map::at");
        return it->second;
    }

private:
    V& hold(std::size_t i) {
        if (!held[i]) {
            held[i] = true;
            ++n_held;
        }
        return flat[i].second;
    }
    // The slot of wc, or flat.size() when the map has none for it.
    std::size_t slot(wchar_t wc) const {
        auto it = std::lower_bound(flat.begin(), flat.end(), wc,
                                   [](const value_type& e, wchar_t k) { return e.first < k; });
        if (it == flat.end() || it->first != wc) return flat.size();
        return static_cast<std::size_t>(it - flat.begin());
    }

    flat_t flat;
    std::vector<bool> held;
    std::size_t n_held = 0;
    extra_t extra;
};
