// LC_COLLATE: a string is cut into elements (collating elements first,
// longest match, then single characters), and the sort key lists, level by
// level, the weights of those elements in the level's direction.
#include "vxlocale/collate.h"

#include <cstring>
#include <cstdint>

#include "format/records.h"
#include "runtime/mapped_file.h"
#include "vxlocale/codeset.h"

namespace vxlocale {

namespace {

// Key bytes: 0x01 ends a level; every number is a length byte 2..6
// followed by that many base-254 digits 2..255, so no key holds a NUL and
// the bytewise order of two encodings is the order of the numbers.
constexpr char level_end = 1;

// Digits come out least significant first, so they are gathered in a buffer and written in
// reverse. For 300 the digits are 48 (2 + 46) and 3 (2 + 1), and the bytes written are 3, 3, 48.
// Zero still yields one digit, giving 2, 2.
void put_number(std::string& out, std::uint32_t v) {
    // Five digits are needed: 254 to the fourth power is 4162314256, which is below the largest
    // 32-bit value.
    unsigned char digits[5];
    int n = 0;
    do {
        digits[n++] = static_cast<unsigned char>(2 + v % 254);
        v /= 254;
    } while (v);
    // Numbers have no leading zero digits, so a longer encoding is a larger number and comparing
    // the length byte first gives the right order. The smallest length byte, 2, stays above
    // level_end.
    out.push_back(static_cast<char>(1 + n));
    while (n) out.push_back(static_cast<char>(digits[--n]));
}

// Weight of an element this collation does not know: after every other.
constexpr std::uint32_t unknown_weight = 0xFFFFFFFEu;

}  // namespace

void collator::load_family(family_t& f, std::uint32_t area, std::uint32_t area_end,
                           std::uint32_t idx, std::uint32_t count, std::uint32_t first,
                           std::uint32_t last) {
    const detail::area_t a = detail::area_of(data_, data_size_, file_->path());
    f.area = area;
    f.area_words = (area_end - area) / 4;
    f.idx = idx;
    f.first = first;
    f.last = last;
    f.count = count;
    f.trimmed_last = last != 0xFFFFFFFFu;
    if (!a.holds(idx, 4 * std::uint64_t(count)) || !a.holds(first, count) ||
        (f.trimmed_last && !a.holds(last, count)))
        detail::damaged(file_->path(), "table arrays outside the file");
    for (std::uint32_t t = 0; t < count; ++t) {
        std::uint64_t pos =
            a.word(idx + 4 * std::uint64_t(t), "table arrays outside the file");
        unsigned fb = data_[first + t];
        std::uint64_t stored = 256 - fb;
        if (f.trimmed_last) {
            unsigned lb = data_[last + t];
            stored = lb >= fb ? lb - fb + 1 : 0;
        }
        if (pos > f.area_words || stored > f.area_words - pos)
            detail::damaged(file_->path(), "a table outside its area");
    }
}

collator::collator(const std::string& path, std::shared_ptr<const codeset> chars)
    : chars_(std::move(chars)) {
    detail::area_t a;
    const auto h = detail::map_header<__vx_collate_t>(path, &file_, &a);
    data_ = a.base();
    data_size_ = a.size();

    const std::uint32_t order[] = {h.n_ce_tab_off, h.w_ce_tab_off, h.coll_off,
                                   h.n_tab_off,    h.w_tab_off,    h.n_tab_idx_off,
                                   h.w_tab_idx_off, h.n_ce_tab_idx_off, h.w_ce_tab_idx_off,
                                   h.n_tab_first_off};
    detail::check_area_order(a, order, std::size(order));
    for (std::size_t i = 5; i + 1 < std::size(order); ++i)
        if ((order[i + 1] - order[i]) % 4 != 0) detail::damaged(path, "index arrays misaligned");
    const std::uint32_t L = (h.w_tab_idx_off - h.n_tab_idx_off) / 4;
    const std::uint32_t M = (h.n_ce_tab_idx_off - h.w_tab_idx_off) / 4;
    const std::uint32_t N = (h.w_ce_tab_idx_off - h.n_ce_tab_idx_off) / 4;
    const std::uint32_t O = (h.n_tab_first_off - h.w_ce_tab_idx_off) / 4;
    if (h.n_tab_first_off != h.w_ce_tab_idx_off + 4 * O ||
        h.w_tab_first_off != std::uint64_t(h.n_tab_first_off) + L ||
        h.n_ce_tab_first_off != std::uint64_t(h.w_tab_first_off) + M ||
        h.w_ce_tab_first_off != std::uint64_t(h.n_ce_tab_first_off) + N ||
        h.n_ce_tab_last_off != std::uint64_t(h.w_ce_tab_first_off) + O ||
        h.w_ce_tab_last_off != std::uint64_t(h.n_ce_tab_last_off) + N)
        detail::damaged(path, "table arrays do not match the tables");
    load_family(n_ce_, h.n_ce_tab_off, h.w_ce_tab_off, h.n_ce_tab_idx_off, N,
                h.n_ce_tab_first_off, h.n_ce_tab_last_off);
    load_family(w_ce_, h.w_ce_tab_off, h.coll_off, h.w_ce_tab_idx_off, O, h.w_ce_tab_first_off,
                h.w_ce_tab_last_off);
    load_family(n_tab_, h.n_tab_off, h.w_tab_off, h.n_tab_idx_off, L, h.n_tab_first_off,
                0xFFFFFFFFu);
    load_family(w_tab_, h.w_tab_off, h.n_tab_idx_off, h.w_tab_idx_off, M, h.w_tab_first_off,
                0xFFFFFFFFu);

    levels_ = h.num_weights;
    longest_ = h.longest_weight;
    largest_ce_ = h.largest_ce ? h.largest_ce : 1;
    elm_words_ = 1 + levels_ * longest_;
    if (h.elm_size != 4 * elm_words_) detail::damaged(path, "element size does not match");
    if (std::uint64_t(h.num_elms) * h.elm_size > h.n_tab_off - h.coll_off)
        detail::damaged(path, "elements outside their area");
    coll_ = h.coll_off;
    num_elms_ = h.num_elms;
    if (h.undefined_optimization == 1 && h.undefined_elm_idx < num_elms_)
        undefined_ = h.undefined_elm_idx;
    std::memcpy(weight_type_, h.weight_type, sizeof weight_type_);
    codeset_ = a.string(h.codeset_off, "code set name");
    charmap_ = a.string(h.charmap_off, "character map name");
}

// Looks up byte b in one table. A table stores words only from its first byte on, so b is shifted
// by it: with position 10 and first byte 97, byte 99 is word 12 of the area. A table number past
// the count, which a damaged link could hold, is a miss like a byte outside the stored range.
bool collator::entry(const family_t& f, std::uint32_t table, unsigned b, std::uint32_t* e) const {
    if (table >= f.count) return false;
    unsigned fb = data_[f.first + table];
    if (b < fb) return false;
    if (f.trimmed_last && b > data_[f.last + table]) return false;
    std::uint32_t pos;
    // Words are copied out with memcpy, which asks for no alignment in the mapped data.
    std::memcpy(&pos, data_ + f.idx + 4 * std::size_t(table), 4);
    std::memcpy(e, data_ + f.area + 4 * (std::size_t(pos) + b - fb), 4);
    return true;
}

// Follows s through a family from its root, taking the longest key: true
// with the leaf and the bytes it took; false with *used = the bytes looked
// at.
bool collator::walk(const family_t& f, const unsigned char* s, std::size_t n, std::size_t* used,
                    std::uint32_t* elm, bool* prefix_seen) const {
    std::uint32_t t = 0;
    bool shorter = false;  // a key that ends where a table began
    std::uint32_t shorter_elm = 0;
    std::size_t shorter_used = 0;
    auto fall_back = [&] {
        if (!shorter) return false;
        *used = shorter_used;
        *elm = shorter_elm < num_elms_ ? shorter_elm : no_element;
        return true;
    };
    for (std::size_t j = 0; j < n; ++j) {
        std::uint32_t e;
        *used = j + 1;
        if (!entry(f, t, s[j], &e) || e == __vx_tab_invalid) return fall_back();
        if (e & __vx_tab_continue) {
            t = e & ~__vx_tab_continue;
            if (prefix_seen) *prefix_seen = true;
            std::uint32_t end;
            if (entry(f, t, 0, &end) && end != __vx_tab_invalid && !(end & __vx_tab_continue) &&
                (end & __vx_tab_ends)) {
                shorter = true;
                shorter_elm = end & ~__vx_tab_ends;
                shorter_used = j + 1;
            }
            continue;
        }
        if (j > 0 && s[j] == 0 && (e & __vx_tab_ends)) return fall_back();
        *elm = e < num_elms_ ? e : no_element;
        return true;
    }
    return fall_back();
}

// Every round consumes at least one byte, so the loop ends for any input. If "ch" is a collating
// element, "cha" gives two elements, the one for "ch" and the one for "a".
std::vector<std::uint32_t> collator::elements(std::string_view str) const {
    std::vector<std::uint32_t> out;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(str.data());
    const std::size_t n = str.size();
    for (std::size_t i = 0; i < n;) {
        std::size_t used = 0;
        std::uint32_t e;
        if (n_ce_.count && walk(n_ce_, s + i, n - i, &used, &e, nullptr)) {
            out.push_back(e);
            i += used;
            continue;
        }
        if (walk(n_tab_, s + i, n - i, &used, &e, nullptr)) {
            out.push_back(e);
            i += used;
            continue;
        }
        // No element of its own: the codeset tells how long the character is.
        std::size_t len = 1;
        std::uint32_t rank;
        if (chars_) {
            // Only a positive result is a length. Anything else leaves len at 1, so bytes that
            // form no character are skipped one at a time, each as one undefined element.
            int l = chars_->decode(str.data() + i, n - i, &rank);
            if (l > 0) len = static_cast<std::size_t>(l);
        } else if (used > 0) {
            len = used;
        }
        out.push_back(undefined_);
        i += len;
    }
    return out;
}

// The wide tables are also walked byte by byte, so each character is first turned into the bytes
// of utf8_encode(). This covers values up to 0x7FFFFFFF in at most six bytes.
std::vector<std::uint32_t> collator::elements(std::wstring_view str) const {
    std::vector<std::uint32_t> out;
    std::vector<unsigned char> key;
    std::vector<std::size_t> ends;  // key length after each character
    const std::size_t n = str.size();
    for (std::size_t i = 0; i < n;) {
        std::size_t used = 0;
        std::uint32_t e;
        if (w_ce_.count) {
            key.clear();
            ends.clear();
            // Looks ahead no further than the longest collating element, counted in characters.
            for (std::size_t k = i; k < n && k - i < largest_ce_; ++k) {
                unsigned char buf[6];
                std::uint32_t v = static_cast<std::uint32_t>(str[k]);
                // A value that cannot be encoded ends the lookahead. If it is the very first one,
                // the key stays empty and the walk fails.
                if (v > 0x7FFFFFFFu) break;
                std::size_t l = utf8_encode(v, buf);
                key.insert(key.end(), buf, buf + l);
                ends.push_back(key.size());
            }
            if (walk(w_ce_, key.data(), key.size(), &used, &e, nullptr)) {
                // The walk counts bytes but i counts characters, so a match is accepted only when
                // it ends where a character ends. With ends 1 and 3 and used 3, chars stops at 1
                // and i moves on by 2.
                std::size_t chars = 0;
                while (chars < ends.size() && ends[chars] < used) ++chars;
                if (chars < ends.size() && ends[chars] == used) {
                    out.push_back(e);
                    i += chars + 1;
                    continue;
                }
            }
        }
        unsigned char buf[6];
        std::uint32_t v = static_cast<std::uint32_t>(str[i]);
        // utf8_encode() fills buf while the arguments are evaluated, before walk() starts to read
        // it.
        if (v <= 0x7FFFFFFFu && walk(w_tab_, buf, utf8_encode(v, buf), &used, &e, nullptr))
            out.push_back(e);
        else
            out.push_back(undefined_);
        ++i;
    }
    return out;
}

std::string collator::key_of(const std::vector<std::uint32_t>& elms, std::size_t limit) const {
    std::string out;
    const std::size_t n = elms.size();
    auto type = [&](std::uint32_t e, unsigned level) -> unsigned {
        if (e == no_element || levels_ > 16) return weight_type_[level] & 3;
        std::uint32_t order;
        std::memcpy(&order, data_ + coll_ + 4 * std::size_t(e) * elm_words_, 4);
        return (order >> (2 * (levels_ - 1 - level))) & 3;
    };
    // The key is written in order, so its first `limit` bytes are known
    // as soon as that many are out.
    for (unsigned level = 0; level < levels_ && out.size() < limit; ++level) {
        if (level) out.push_back(level_end);
        std::uint32_t ignored = 0;  // elements without weights since the last weight
        auto put = [&](std::uint32_t e, bool position) {
            if (e == no_element) {
                if (position) put_number(out, ignored);
                ignored = 0;
                put_number(out, unknown_weight);
                return;
            }
            const unsigned char* w =
                data_ + coll_ + 4 * (std::size_t(e) * elm_words_ + 1 + std::size_t(level) * longest_);
            bool any = false;
            for (unsigned k = 0; k < longest_; ++k) {
                std::uint32_t v;
                std::memcpy(&v, w + 4 * k, 4);
                if (v == 0 || v == __vx_tab_invalid) continue;
                if (!any && position) put_number(out, ignored);
                any = true;
                put_number(out, v);
            }
            if (any)
                ignored = 0;
            else
                ++ignored;
        };
        for (std::size_t i = 0; i < n && out.size() < limit;) {
            unsigned t = type(elms[i], level);
            if (!(t & 1)) {
                put(elms[i], t & 2);
                ++i;
                continue;
            }
            // A run of backward elements goes out last to first.
            std::size_t j = i;
            while (j < n && (type(elms[j], level) & 1)) ++j;
            for (std::size_t k = j; k > i; --k) put(elms[k - 1], type(elms[k - 1], level) & 2);
            i = j;
        }
    }
    if (out.size() > limit) out.resize(limit);
    return out;
}

std::string collator::sort_key(std::string_view s) const { return key_of(elements(s), SIZE_MAX); }
std::string collator::sort_key(std::wstring_view s) const { return key_of(elements(s), SIZE_MAX); }
std::string collator::sort_key(std::string_view s, std::size_t limit) const {
    return key_of(elements(s), limit);
}

// Compares whole keys, so different strings whose keys agree give 0. std::string compares bytes as
// unsigned, which the digits above 127 rely on. The result is reduced to -1, 0 or 1.
int collator::compare(std::string_view a, std::string_view b) const {
    int c = sort_key(a).compare(sort_key(b));
    return (c > 0) - (c < 0);
}

int collator::compare(std::wstring_view a, std::wstring_view b) const {
    int c = sort_key(a).compare(sort_key(b));
    return (c > 0) - (c < 0);
}

}  // namespace vxlocale
