// Sorting by key windows: a most-significant-first radix over the sort
// keys in 16-byte steps, each step a comparison sort of two words.
#include "tools/vxsort/line_sorter.h"

#include <algorithm>
#include <string>

namespace vxsort {

namespace {

std::uint64_t word(const unsigned char* p, std::size_t n) {
    std::uint64_t w = 0;
    for (std::size_t i = 0; i < 8; ++i) w = w << 8 | (i < n ? p[i] : 0);
    return w;
}

}  // namespace

std::string_view line_sorter::folded(std::string_view s) {
    if (!order_.fold) return s;
    fold_buf_.assign(s);
    for (char& c : fold_buf_) {
        unsigned char b = static_cast<unsigned char>(c);
        if (ctype_)
            c = static_cast<char>(ctype_->toupper_byte(b));
        else if (b >= 'a' && b <= 'z')
            c = static_cast<char>(b - 'a' + 'A');
    }
    return fold_buf_;
}

void line_sorter::fill(entry_t& e, std::size_t depth) {
    std::string_view s = folded((*lines_)[e.line]);
    std::string key;
    const unsigned char* p;
    std::size_t n;
    if (coll_) {
        // One byte past the window tells whether the key goes on.
        key = coll_->sort_key(s, depth + window + 1);
        p = reinterpret_cast<const unsigned char*>(key.data());
        n = key.size();
    } else {
        // Bytes are their own key; a NUL in a line is the lowest byte and
        // padding alike, so the line's length decides what follows.
        p = reinterpret_cast<const unsigned char*>(s.data());
        n = s.size();
    }
    p += std::min(depth, n);
    n -= std::min(depth, n);
    e.key[0] = word(p, n);
    e.key[1] = word(p + std::min<std::size_t>(8, n), n > 8 ? n - 8 : 0);
    e.more = n > window || (!coll_ && n == window);
    if (!coll_ && n <= window && std::string_view(reinterpret_cast<const char*>(p), n).find('\0') !=
                                     std::string_view::npos)
        e.more = true;  // a NUL byte would read as padding
}

void line_sorter::sort_equal(std::size_t a, std::size_t b) {
    const auto& lines = *lines_;
    if (order_.unique) {
        // As sort(1): the first of them in the input stays.
        std::size_t first = a;
        for (std::size_t i = a + 1; i < b; ++i)
            if (entries_[i].line < entries_[first].line) first = i;
        std::swap(entries_[a], entries_[first]);
        for (std::size_t i = a + 1; i < b; ++i) dropped_[entries_[i].line] = true;
        return;
    }
    auto by_bytes = [&](const entry_t& x, const entry_t& y) { return lines[x.line] < lines[y.line]; };
    std::sort(entries_.begin() + a, entries_.begin() + b, by_bytes);
    if (!order_.fold || !coll_ || lines[entries_[a].line] == lines[entries_[b - 1].line]) return;
    // Lines equal once folded go by the collation of the lines themselves,
    // then by bytes, as sort(1) compares them last.
    std::vector<std::pair<std::string, std::uint32_t>> keyed;
    for (std::size_t i = a; i < b; ++i)
        keyed.emplace_back(coll_->sort_key(lines[entries_[i].line]), entries_[i].line);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    for (std::size_t i = a; i < b; ++i) entries_[i].line = keyed[i - a].second;
}

bool line_sorter::sort_by_rest(std::size_t a, std::size_t b, std::size_t depth) {
    // Once a group is small, a wide window costs less than many narrow
    // ones; what a large group would take in memory is what they save.
    constexpr std::size_t wide = 128, budget = 16 << 20;
    if (!coll_ || (b - a) * (wide + 48) > budget) return false;
    struct rest_t {
        std::string key;  // key bytes [depth, depth + wide)
        bool more;        // the key goes on
        entry_t e;
    };
    std::vector<rest_t> rest;
    rest.reserve(b - a);
    for (std::size_t i = a; i < b; ++i) {
        std::string key = coll_->sort_key(folded((*lines_)[entries_[i].line]), depth + wide + 1);
        key.erase(0, std::min(depth, key.size()));
        const bool more = key.size() > wide;
        if (more) key.resize(wide);
        rest.push_back({std::move(key), more, entries_[i]});
    }
    std::sort(rest.begin(), rest.end(), [](const rest_t& x, const rest_t& y) {
        return x.key != y.key ? x.key < y.key : x.more < y.more;
    });
    for (std::size_t i = a; i < b; ++i) entries_[i] = rest[i - a].e;
    const auto& lines = *lines_;
    for (std::size_t i = 0; i < rest.size();) {
        std::size_t j = i + 1;
        while (j < rest.size() && rest[j].key == rest[i].key && rest[j].more == rest[i].more) ++j;
        if (j - i > 1) {
            if (!rest[i].more) {
                sort_equal(a + i, a + j);
            } else {
                auto by_bytes = [&](const entry_t& x, const entry_t& y) { return lines[x.line] < lines[y.line]; };
                std::sort(entries_.begin() + a + i, entries_.begin() + a + j, by_bytes);
                if (lines[entries_[a + i].line] == lines[entries_[a + j - 1].line])
                    sort_equal(a + i, a + j);
                else
                    sort_by_rest(a + i, a + j, depth + wide);  // smaller: within the budget
            }
        }
        i = j;
    }
    return true;
}

void line_sorter::sort_range(std::size_t a, std::size_t b, std::size_t depth) {
    auto less = [](const entry_t& x, const entry_t& y) {
        if (x.key[0] != y.key[0]) return x.key[0] < y.key[0];
        if (x.key[1] != y.key[1]) return x.key[1] < y.key[1];
        return x.more < y.more;  // a key that ends sorts before one that goes on
    };
    std::sort(entries_.begin() + a, entries_.begin() + b, less);
    for (std::size_t i = a; i < b;) {
        std::size_t j = i + 1;
        while (j < b && !less(entries_[i], entries_[j])) ++j;
        if (j - i > 1) {
            if (!entries_[i].more) {
                sort_equal(i, j);
            } else {
                // Lines that are the same bytes have the same key: settle
                // them before computing further windows for each.
                const auto& lines = *lines_;
                std::sort(entries_.begin() + i, entries_.begin() + j,
                          [&](const entry_t& x, const entry_t& y) { return lines[x.line] < lines[y.line]; });
                if (lines[entries_[i].line] == lines[entries_[j - 1].line]) {
                    sort_equal(i, j);
                } else if (!sort_by_rest(i, j, depth + window)) {
                    for (std::size_t k = i; k < j; ++k) fill(entries_[k], depth + window);
                    sort_range(i, j, depth + window);
                }
            }
        }
        i = j;
    }
}

std::vector<std::uint32_t> line_sorter::sort(const std::vector<std::string_view>& lines) {
    lines_ = &lines;
    entries_.assign(lines.size(), entry_t{});
    dropped_.assign(order_.unique ? lines.size() : 0, false);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        entries_[i].line = static_cast<std::uint32_t>(i);
        fill(entries_[i], 0);
    }
    sort_range(0, entries_.size(), 0);
    std::vector<std::uint32_t> order;
    order.reserve(entries_.size());
    for (const entry_t& e : entries_)
        if (!order_.unique || !dropped_[e.line]) order.push_back(e.line);
    std::vector<entry_t>().swap(entries_);
    if (order_.reverse) std::reverse(order.begin(), order.end());
    return order;
}

}  // namespace vxsort
