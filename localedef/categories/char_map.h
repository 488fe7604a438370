// Values by wide character, read like an ordered map (ascending wide order),
// in two kinds of storage behind one interface:
// - slots: key_by() gives every character of a table a slot up front, in one
//   array in wide order with a flag for those holding a value; for a table
//   most characters of the map join (a class mask). compact() drops the
//   slots left empty.
// - others: a character without a slot goes to an array in the order of
//   addition with a hash index over it; for a table few characters join
//   (collation records), so the others cost nothing. A walk sorts the
//   characters added since the last walk, once.
// Iteration and size see only the characters holding a value. References
// to values stay valid while others are added (compact() and clear() aside);
// iterators do not, and an iterator from find() is for reading, not for
// walking on.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <iterator>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

template <class V>
class char_map {
public:
    using key_type = wchar_t;
    using mapped_type = V;
    using value_type = std::pair<const wchar_t, V>;

private:
    using flat_t = std::vector<value_type>;
    static constexpr std::size_t no_slot = static_cast<std::size_t>(-1);

public:
    template <bool Const>
    class basic_iterator {
        using owner_p = std::conditional_t<Const, const char_map*, char_map*>;

    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = char_map::value_type;
        using difference_type = std::ptrdiff_t;
        using reference = std::conditional_t<Const, const value_type&, value_type&>;
        using pointer = std::conditional_t<Const, const value_type*, value_type*>;

        basic_iterator() = default;
        // An iterator converts to its const form.
        template <bool C = Const, class = std::enable_if_t<C>>
        basic_iterator(const basic_iterator<false>& o) : m(o.m), i(o.i), j(o.j), p(o.p) {}

        reference operator*() const { return *p; }
        pointer operator->() const { return p; }
        basic_iterator& operator++() {
            if (on_flat())
                ++i;
            else
                ++j;
            settle();
            return *this;
        }
        basic_iterator operator++(int) {
            basic_iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const basic_iterator& o) const { return p == o.p; }
        bool operator!=(const basic_iterator& o) const { return !(*this == o); }

    private:
        friend class char_map;
        friend class basic_iterator<true>;
        // A walk from slot i and sorted addition j.
        basic_iterator(owner_p m, std::size_t i, std::size_t j) : m(m), i(i), j(j) { settle(); }
        // The value at p, for reading only.
        explicit basic_iterator(pointer p) : p(p) {}

        bool on_flat() const {
            return i < m->flat.size() &&
                   (j == m->sorted.size() || m->flat[i].first < m->added[m->sorted[j]].first);
        }
        void settle() {
            while (i < m->flat.size() && !m->held[i]) ++i;
            if (on_flat())
                p = &m->flat[i];
            else if (j < m->sorted.size())
                p = &m->added[m->sorted[j]];
            else
                p = nullptr;
        }
        owner_p m = nullptr;
        std::size_t i = 0, j = 0;
        pointer p = nullptr;
    };
    using iterator = basic_iterator<false>;
    using const_iterator = basic_iterator<true>;

    iterator begin() {
        sort_added();
        return {this, 0, 0};
    }
    iterator end() { return iterator(static_cast<value_type*>(nullptr)); }
    const_iterator begin() const {
        sort_added();
        return {this, 0, 0};
    }
    const_iterator end() const { return const_iterator(static_cast<const value_type*>(nullptr)); }
    std::size_t size() const { return n_held + added.size(); }
    bool empty() const { return size() == 0; }
    void clear() {
        flat_t().swap(flat);
        std::vector<bool>().swap(held);
        n_held = 0;
        std::deque<value_type>().swap(added);
        std::vector<std::uint32_t>().swap(index);
        index_bits = 4;
        std::vector<std::uint32_t>().swap(sorted);
    }

    // Gives a slot to each key of `chars` (a table iterated in ascending
    // wide order, the key first); only while nothing is stored.
    template <class Table>
    void key_by(const Table& chars) {
        if (!empty() || !flat.empty()) return;
        flat.reserve(chars.size());
        for (const auto& e : chars)
            if (flat.empty() || flat.back().first < e.first) flat.emplace_back(e.first, V{});
        held.assign(flat.size(), false);
    }

    // Drops the slots holding no value (a character given one later goes to
    // the additions).
    void compact() {
        if (n_held == flat.size()) return;
        flat_t kept;
        kept.reserve(n_held);
        for (std::size_t i = 0; i < flat.size(); ++i)
            if (held[i]) kept.emplace_back(flat[i]);
        flat.swap(kept);
        held.assign(flat.size(), true);
    }

    iterator find(wchar_t wc) { return iterator(find_value(wc)); }
    const_iterator find(wchar_t wc) const {
        return const_iterator(const_cast<char_map*>(this)->find_value(wc));
    }
    std::size_t count(wchar_t wc) const { return find(wc) == end() ? 0 : 1; }
    V& operator[](wchar_t wc) {
        const std::size_t i = slot(wc);
        return i != no_slot ? hold(i) : added_value(wc);
    }
    // operator[] for keys taken in ascending order, as a walk over a range
    // gives them: `pos` keeps the slot of the previous key, and the slots
    // just after it are tried before a search.
    V& near(wchar_t wc, std::size_t& pos) {
        std::size_t i = no_slot;
        for (std::size_t j = pos; j < flat.size() && j < pos + 3; ++j)
            if (flat[j].first == wc) {
                i = j;
                break;
            }
        if (i == no_slot) i = slot(wc);
        if (i == no_slot) return added_value(wc);
        pos = i;
        return hold(i);
    }
    const V& at(wchar_t wc) const {
        auto it = find(wc);
        if (it == end()) throw std::out_of_range("char_map::at");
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
    // The value of wc among the additions, added when missing.
    V& added_value(wchar_t wc) {
        std::uint32_t& at = index_of(wc);
        if (at == 0) {
            added.emplace_back(wc, V{});
            at = static_cast<std::uint32_t>(added.size());
            grow_index();
            return added.back().second;
        }
        return added[at - 1].second;
    }
    // The slot of wc, or no_slot.
    std::size_t slot(wchar_t wc) const {
        if (flat.empty()) return no_slot;
        auto it = std::lower_bound(flat.begin(), flat.end(), wc,
                                   [](const value_type& e, wchar_t k) { return e.first < k; });
        if (it == flat.end() || it->first != wc) return no_slot;
        return static_cast<std::size_t>(it - flat.begin());
    }

    value_type* find_value(wchar_t wc) {
        const std::size_t i = slot(wc);
        if (i != no_slot) return held[i] ? &flat[i] : nullptr;
        if (added.empty()) return nullptr;
        const std::uint32_t at = index_of(wc);
        return at == 0 ? nullptr : &added[at - 1];
    }

    // The index cell of wc: its place in `added` plus one, or the empty
    // cell (0) where it would go. Open addressing, linear probing.
    std::uint32_t& index_of(wchar_t wc) {
        if (index.empty()) index.assign(std::size_t(1) << index_bits, 0);
        const std::size_t mask = index.size() - 1;
        std::size_t h = hash(wc);
        while (index[h] != 0 && added[index[h] - 1].first != wc) h = (h + 1) & mask;
        return index[h];
    }
    // Fibonacci hashing: the top bits of the product.
    std::size_t hash(wchar_t wc) const {
        return static_cast<std::size_t>(
            (static_cast<std::uint64_t>(static_cast<std::uint32_t>(wc)) * 0x9E3779B97F4A7C15ull) >>
            (64 - index_bits));
    }
    // At most half the cells in use.
    void grow_index() {
        if (added.size() * 2 <= index.size()) return;
        std::vector<std::uint32_t> old(index.size() * 2, 0);
        old.swap(index);
        ++index_bits;
        const std::size_t mask = index.size() - 1;
        for (std::uint32_t at : old) {
            if (at == 0) continue;
            std::size_t h = hash(added[at - 1].first);
            while (index[h] != 0) h = (h + 1) & mask;
            index[h] = at;
        }
    }
    void sort_added() const {
        if (sorted.size() == added.size()) return;
        const std::size_t from = sorted.size();
        // Sorted with their keys beside them: the keys are unique, and a
        // comparison then reads no deque.
        std::vector<std::pair<wchar_t, std::uint32_t>> keyed;
        keyed.reserve(added.size() - from);
        for (std::size_t k = from; k < added.size(); ++k)
            keyed.emplace_back(added[k].first, static_cast<std::uint32_t>(k));
        std::sort(keyed.begin(), keyed.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        sorted.reserve(added.size());
        for (const auto& e : keyed) sorted.push_back(e.second);
        auto less = [this](std::uint32_t a, std::uint32_t b) {
            return added[a].first < added[b].first;
        };
        std::inplace_merge(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(from),
                           sorted.end(), less);
    }

    flat_t flat;
    std::vector<bool> held;
    std::size_t n_held = 0;
    std::deque<value_type> added;
    std::vector<std::uint32_t> index;  // hash cells over `added`
    unsigned index_bits = 4;           // log2 of the cells
    mutable std::vector<std::uint32_t> sorted;  // `added` in wide order
};
