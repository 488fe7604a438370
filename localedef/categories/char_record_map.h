// Records by wide character, read like an ordered map: the characters of the
// map lie in one array in wide order, filled once; a character added later
// (none of the map's) goes to a node map beside it. References stay valid.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

// Merges two ordered stores into one ascending sequence: a sorted vector filled through reserve()
// and add(), and a node map for keys that cannot be appended to it. Lookups search the vector
// first, then the node map, and a key is stored in just one of them. Call reserve() before the
// first add(), since the vector takes new records just while it has spare room and the node map is
// empty.
template <class V>
class char_record_map {
    using flat_t = std::vector<std::pair<const wchar_t, V>>;
    using extra_t = std::map<wchar_t, V>;

public:
    using key_type = wchar_t;
    using mapped_type = V;
    using value_type = std::pair<const wchar_t, V>;

    // A merge of two cursors, each kept with its end; a step advances the one whose key is lower.
    template <bool Const>
    class basic_iterator {
        using flat_it = std::conditional_t<Const, typename flat_t::const_iterator,
                                           typename flat_t::iterator>;
        using extra_it = std::conditional_t<Const, typename extra_t::const_iterator,
                                            typename extra_t::iterator>;

    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = char_record_map::value_type;
        using difference_type = std::ptrdiff_t;
        using reference = std::conditional_t<Const, const value_type&, value_type&>;
        using pointer = std::conditional_t<Const, const value_type*, value_type*>;

        basic_iterator() = default;
        basic_iterator(flat_it f, flat_it fe, extra_it x, extra_it xe)
            : f(f), fe(fe), x(x), xe(xe) {}
        // An iterator converts to its const form.
        template <bool C = Const, class = std::enable_if_t<C>>
        basic_iterator(const basic_iterator<false>& o) : f(o.f), fe(o.fe), x(o.x), xe(o.xe) {}

        reference operator*() const { return on_flat() ? *f : *x; }
        pointer operator->() const { return &**this; }
        basic_iterator& operator++() {
            if (on_flat())
                ++f;
            else
                ++x;
            return *this;
        }
        basic_iterator operator++(int) {
            basic_iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const basic_iterator& o) const { return f == o.f && x == o.x; }
        bool operator!=(const basic_iterator& o) const { return !(*this == o); }

    private:
        friend class basic_iterator<true>;
        // Keys never tie, because a key enters the node map only after the array was searched for
        // it. With the array at 0x43 and the node map at 0x42, the node map's record comes first.
        bool on_flat() const { return f != fe && (x == xe || f->first < x->first); }
        flat_it f{}, fe{};
        extra_it x{}, xe{};
    };
    using iterator = basic_iterator<false>;
    using const_iterator = basic_iterator<true>;

    iterator begin() { return {flat.begin(), flat.end(), extra.begin(), extra.end()}; }
    iterator end() { return {flat.end(), flat.end(), extra.end(), extra.end()}; }
    const_iterator begin() const { return {flat.begin(), flat.end(), extra.begin(), extra.end()}; }
    const_iterator end() const { return {flat.end(), flat.end(), extra.end(), extra.end()}; }
    std::size_t size() const { return flat.size() + extra.size(); }
    bool empty() const { return flat.empty() && extra.empty(); }
    void clear() {
        flat_t().swap(flat);
        extra.clear();
    }
    // Ignored once the array holds a record: growing it would move the records and break
    // references to them.
    void reserve(std::size_t n) {
        if (flat.empty()) flat.reserve(n);
    }

    // Adds wc with its record unless present; in the array while the map is
    // still being filled in ascending order and has no others.
    void add(wchar_t wc, V v) {
        // The capacity test keeps the array from reallocating under references already handed out.
        // With 0x41 and 0x43 in the array, adding 0x43 again changes nothing, while 0x42 goes to
        // the node map; after that even 0x50 goes there, as the node map is no longer empty.
        if (extra.empty() && (flat.empty() || flat.back().first < wc) &&
            (flat.size() < flat.capacity() || flat.empty()))
            flat.emplace_back(wc, std::move(v));
        else if (!find_flat(wc))
            extra.try_emplace(wc, std::move(v));
    }

    // The cursor of the other store is set to its end, so the result compares properly with end()
    // but a walk from it would miss that store's records.
    iterator find(wchar_t wc) {
        if (value_type* p = find_flat(wc))
            return {flat.begin() + (p - flat.data()), flat.end(), extra.end(), extra.end()};
        auto x = extra.find(wc);
        if (x == extra.end()) return end();
        return {flat.end(), flat.end(), x, extra.end()};
    }
    const_iterator find(wchar_t wc) const {
        return const_cast<char_record_map*>(this)->find(wc);
    }
    std::size_t count(wchar_t wc) const { return find(wc) == end() ? 0 : 1; }
    // A missing key gets a value-initialized record in the node map, which also ends the filling
    // of the array by add().
    V& operator[](wchar_t wc) {
        if (value_type* p = find_flat(wc)) return p->second;
        return extra[wc];
    }
    const V& at(wchar_t wc) const {
        auto it = find(wc);
        if (it == end()) throw std::out_of_range("char_record_map::at");
        return it->second;
    }

private:
    value_type* find_flat(wchar_t wc) const {
        auto it = std::lower_bound(flat.begin(), flat.end(), wc,
                                   [](const value_type& e, wchar_t k) { return e.first < k; });
        if (it == flat.end() || it->first != wc) return nullptr;
        return const_cast<value_type*>(&*it);
    }

    flat_t flat;
    extra_t extra;
};
