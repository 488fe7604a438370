// Reading the values of the source form from the loaded databases: the
// code set through the codeset database's tables, LC_CTYPE's tables, and
// LC_COLLATE's elements with the keys of its narrow tables.
#include "localedef/query/source_read.h"

#include <algorithm>
#include <cstring>

#include "format/records.h"
#include "localedef/charmap/charmap.h"

namespace {

// One entry for each value of a byte, so table 2 starts 2 * 256 * 4 = 2048 bytes after table 0.
constexpr std::uint32_t table_words = 256;
// Data offsets count from the end of the header that holds them.
constexpr std::uint64_t data_start = sizeof(__vx_codecvt_t);

// Uses codecvt_st without a null test: callers must first have got the rank from rank(), which
// fails when there is no codeset database.
__vx_codecvt_t::wchar_elm_t char_entry(const QueryContext& q, std::uint32_t rank) {
    return q.codecvt_db.area.record<__vx_codecvt_t::wchar_elm_t>(
        data_start + q.codecvt_st->wchar_off + std::uint64_t(rank) * 8, "character table");
}

}  // namespace

codeset_charset_t::codeset_charset_t(const QueryContext& q, Charmap* charmap)
    : q_(q), charmap_(charmap) {
    // Without a codeset database, or with a maximum of 0, longest_ keeps its initial value.
    if (q.codecvt_st && q.codecvt_st->mb_cur_max) longest_ = q.codecvt_st->mb_cur_max;
}

// Looks a key up in a chain of byte tables, one table per byte. For the key C3 A9, entry C3 of
// table 0 carries the continue flag and the number of the next table, whose entry A9 is the leaf.
// `value` is set only on success, and an empty key is refused. Both directions of the conversion
// use it, with different table offsets.
bool codeset_charset_t::leaf(std::uint32_t off, std::string_view bytes,
                             std::uint32_t& value) const {
    if (!q_.codecvt_st || bytes.empty()) return false;
    const vxformat::area_t& a = q_.codecvt_db.area;
    auto table_at = [&](std::uint32_t t) {
        return a.array<std::uint32_t>(data_start + off + std::uint64_t(t) * table_words * 4,
                                      table_words, "conversion table");
    };
    std::uint32_t table = 0;
    // A walk is at most as long as its key; a loop of tables cannot last.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const std::uint32_t e = table_at(table)[static_cast<unsigned char>(bytes[i])];
        // Tested before the flags, so that the bits of the invalid marker are not taken for a
        // table number.
        if (e == __vx_tab_invalid) return false;
        if (!(e & __vx_tab_continue)) {
            // A leaf before the last byte means that only a shorter key exists, so the longer one
            // has no match.
            if (i + 1 != bytes.size()) return false;
            value = e;
            return true;
        }
        table = e & ~__vx_tab_continue;
    }
    // The key ends where longer ones go on: its leaf, if any, is entry 0x00.
    const std::uint32_t e = table_at(table)[0];
    // Without the ends mark, entry 0x00 belongs to a key that really has a NUL as its next byte,
    // not to the key that stops here.
    if (e == __vx_tab_invalid || (e & __vx_tab_continue) || !(e & __vx_tab_ends)) return false;
    value = e & ~__vx_tab_ends;
    return true;
}

bool codeset_charset_t::rank(std::string_view bytes, std::uint32_t& r) const {
    // The 0 only avoids reading through a null pointer; leaf() then fails before it uses the
    // offset.
    return leaf(q_.codecvt_st ? q_.codecvt_st->n_to_w_tab_off : 0, bytes, r);
}

bool codeset_charset_t::decode(std::string_view bytes, wchar_t& wc) const {
    std::uint32_t r;
    if (!rank(bytes, r)) return false;
    wc = char_entry(q_, r).internal;
    return true;
}

bool codeset_charset_t::encode(wchar_t wc, std::string& bytes) const {
    const __vx_codecvt_t* st = q_.codecvt_st;
    if (!st) return false;
    char key[6];
    // The wide-to-narrow tables are keyed by what encode_utf8 makes of the wide value, whatever
    // the locale's own encoding is. Their leaf is the offset of the encoding string in the data
    // area, not a rank.
    const std::size_t n = encode_utf8(static_cast<std::uint32_t>(wc), key);
    std::uint32_t at;
    if (!leaf(st->w_to_n_tab_off, std::string_view(key, n), at)) return false;
    const std::string_view s = q_.codecvt_db.area.string(data_start + at, "encoding");
    // The one encoding that is empty as a string is the NUL byte's.
    bytes = s.empty() ? std::string(1, '\0') : std::string(s);
    return true;
}

bool codeset_charset_t::code_point(wchar_t wc, std::uint32_t& ucs) const {
    std::string enc;
    std::uint32_t r;
    // There is no direct way from a wide value to its row in the character table, so this goes
    // through the encoding: wide value, bytes, rank, row.
    if (!encode(wc, enc) || !rank(enc, r)) return false;
    const wchar_t u = char_entry(q_, r).ucs4;
    // All bits set marks a character without a code point. The cast makes the comparison work
    // whether wchar_t is signed or not.
    if (static_cast<std::uint32_t>(u) == 0xFFFFFFFFu) return false;
    ucs = static_cast<std::uint32_t>(u);
    return true;
}

std::string codeset_charset_t::map_name(wchar_t wc) const {
    // With no character map the name is empty, which makes source_char_name fall back to the <U>
    // form.
    if (!charmap_) return {};
    const auto& names = charmap_->get_rw_cmap();
    auto it = names.find(wc);
    return it == names.end() ? std::string() : std::string(it->second);
}

// Appends to the lists of `v`, so it needs a fresh one: a second call on the same object would
// double the classes and case pairs. Returns false, with `v` untouched, when no LC_CTYPE is
// loaded.
bool read_ctype_values(const QueryContext& q, ctype_values_t& v) {
    const __vx_ctype_t* st = q.ctype_st;
    if (!st) return false;
    if (st->wmask_s) {
        const __vx_mask_elm* tab = q.ctype_db.area.array<__vx_mask_elm>(
            sizeof(__vx_ctype_t) + std::uint64_t(st->wmask_off), st->wmask_s, "class table");
        v.classes.reserve(st->wmask_s);
        for (std::uint32_t i = 0; i < st->wmask_s; ++i)
            v.classes.push_back({tab[i].ch, tab[i].mask});
    }
    if (const std::uint32_t n = st->wtoupper_s()) {
        const __vx_upper_elm* tab = q.ctype_db.area.array<__vx_upper_elm>(
            sizeof(__vx_ctype_t) + std::uint64_t(st->wtoupper_off), n, "case table");
        for (std::uint32_t i = 0; i < n; ++i) v.toupper.emplace_back(tab[i].lower, tab[i].upper);
    }
    if (const std::uint32_t n = st->wtolower_s()) {
        const __vx_lower_elm* tab = q.ctype_db.area.array<__vx_lower_elm>(
            sizeof(__vx_ctype_t) + std::uint64_t(st->wtolower_off), n, "case table");
        // The key comes first in both maps: here the upper case letter, in toupper the lower case
        // one. write_case_map relies on that order.
        for (std::uint32_t i = 0; i < n; ++i) v.tolower.emplace_back(tab[i].upper, tab[i].lower);
    }
    std::memcpy(v.narrow_mask, st->mask_tab, sizeof v.narrow_mask);
    std::memcpy(v.narrow_toupper, st->toupper_tab, sizeof v.narrow_toupper);
    std::memcpy(v.narrow_tolower, st->tolower_tab, sizeof v.narrow_tolower);
    return true;
}

namespace {

// The keys of one family of LC_COLLATE's narrow tables and their leaves.
class collate_keys_t {
public:
    // With has_last false, `last` is not read and every table runs up to byte 255.
    collate_keys_t(const QueryContext& q, std::uint32_t area, std::uint32_t idx,
                   std::uint32_t first, std::uint32_t last, bool has_last, unsigned max_depth)
        : a_(q.collate_db.area),
          area_(area),
          idx_(idx),
          first_(first),
          last_(last),
          has_last_(has_last),
          walk_(max_depth) {}

    // Collects the keys depth first, in byte order. `prefix` holds the bytes that led to this
    // table; it is one shared buffer, which each level restores before it goes on, so the caller
    // gets it back as it was.
    void walk(std::uint32_t table, std::string& prefix,
              std::vector<std::pair<std::string, std::uint32_t>>& keys) {
        walk_.enter(a_, table, unsigned(prefix.size()) + 1);
        const unsigned lo = a_.byte(data_at(first_) + table, "byte array");
        const unsigned hi = has_last_ ? a_.byte(data_at(last_) + table, "byte array") : 255;
        // An empty table. Going on would also make the unsigned length hi - lo + 1 wrong.
        if (hi < lo) return;
        // Tables are stored without the entries below `first`. The index array gives the word
        // where a table starts: with index 300 and first 0x41, the entry of byte 0x43 is word 302.
        const std::uint32_t* tab = a_.array<std::uint32_t>(
            data_at(area_) + std::uint64_t(word(idx_, table)) * 4, hi - lo + 1, "table");
        // `b` must be wider than a byte, or the loop would not end when hi is 255.
        for (unsigned b = lo; b <= hi; ++b) {
            const std::uint32_t e = tab[b - lo];
            if (e == __vx_tab_invalid) continue;
            if (e & __vx_tab_continue) {
                prefix += static_cast<char>(b);
                walk(e & ~__vx_tab_continue, prefix, keys);
                prefix.pop_back();
                continue;
            }
            // Entry 0x00 of a lower table, marked: the prefix is a key itself.
            if (b == 0 && !prefix.empty() && (e & __vx_tab_ends))
                keys.emplace_back(prefix, e & ~__vx_tab_ends);
            else
                keys.emplace_back(prefix + static_cast<char>(b), e);
        }
    }

private:
    static std::uint64_t data_at(std::uint64_t off) { return sizeof(__vx_collate_t) + off; }
    std::uint32_t word(std::uint32_t off, std::uint32_t i) const {
        return a_.word(data_at(off) + std::uint64_t(i) * 4, "index array");
    }

    const vxformat::area_t& a_;
    std::uint32_t area_, idx_, first_, last_;
    bool has_last_;
    vxformat::table_walk_t walk_;
};

}  // namespace

bool read_collate_values(const QueryContext& q, collate_values_t& v) {
    const __vx_collate_t* st = q.collate_st;
    if (!st) return false;
    const unsigned levels = st->num_weights;
    v.weight_type.assign(st->weight_type, st->weight_type + levels);
    v.undefined_shared = st->undefined_optimization == 1;
    v.undefined_index = st->undefined_elm_idx;
    // The order word and then longest_weight words for each level: 4 levels of 2 weights take 9
    // words, so an element needs at least 36 bytes. A larger elm_size is accepted and serves as
    // the stride.
    const std::size_t words = 1 + std::size_t(levels) * st->longest_weight;
    // The whole array inside the file before anything is made for it.
    const vxformat::area_t& a = q.collate_db.area;
    if (st->elm_size < 4 * words) a.fail("element size below its weights");
    a.need(sizeof(__vx_collate_t) + std::uint64_t(st->coll_off),
           std::uint64_t(st->num_elms) * st->elm_size, "element array");
    v.elements.resize(st->num_elms);
    for (std::uint32_t i = 0; i < st->num_elms; ++i) {
        const std::uint32_t* w = q.collate_db.area.array<std::uint32_t>(
            sizeof(__vx_collate_t) + st->coll_off + std::uint64_t(i) * st->elm_size, words,
            "element");
        collate_values_t::element_t& e = v.elements[i];
        e.order = w[0];
        e.levels.resize(levels);
        for (unsigned l = 0; l < levels; ++l)
            for (unsigned k = 0; k < st->longest_weight; ++k) {
                // With longest_weight 2, the weights of level 1 are words 3 and 4. Only the
                // padding marker is dropped; a weight of 0 stays, as the writer prints it as
                // IGNORE.
                const std::uint32_t x = w[1 + l * st->longest_weight + k];
                if (x != __vx_tab_invalid) e.levels[l].push_back(x);
            }
    }
    // The longest encoding limits the depth of the walks; 16 stands in when the codeset does not
    // tell.
    const unsigned longest =
        q.codecvt_st && q.codecvt_st->mb_cur_max ? q.codecvt_st->mb_cur_max : 16;
    std::string prefix;
    if (st->num_elms > 0) {
        collate_keys_t chars(q, st->n_tab_off, st->n_tab_idx_off, st->n_tab_first_off, 0, false,
                             longest);
        chars.walk(0, prefix, v.chars);
    }
    // Without collating elements of two or more characters, expansions stays empty. Their keys
    // join several encodings, so the depth is a product: 2 characters of up to 4 bytes allow 8.
    if (st->largest_ce > 1) {
        collate_keys_t ces(q, st->n_ce_tab_off, st->n_ce_tab_idx_off, st->n_ce_tab_first_off,
                           st->n_ce_tab_last_off, true, st->largest_ce * longest);
        ces.walk(0, prefix, v.expansions);
    }
    return true;
}
