// LC_COLLATE database: the element array and the byte-keyed lookup tables.
#include <algorithm>
#include <bitset>
#include <cstring>

#include "localedef/def/db_records.h"
#include "localedef/def/db_writer.h"
#include "localedef/def/def.h"
#include "localedef/scanner/diag.h"

namespace {

constexpr std::uint32_t none = __vx_tab_invalid;
constexpr std::uint32_t next_table = __vx_tab_continue;

void put_u32(std::string& out, std::uint32_t v) {
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

std::uint32_t checked_u32(std::uint64_t v) {
    if (v > 0xFFFFFFFFull)
        issue_diag(312, true, nullptr, "LC_COLLATE database larger than 4 GB\n");
    return static_cast<std::uint32_t>(v);
}

// Every proper prefix of `bytes` into `set`. Neighbouring characters mostly
// share their prefixes, so those already added for `last` are skipped.
void add_prefixes(std::set<std::string>& set, std::string_view bytes, std::string& last) {
    std::size_t common = 0;
    while (common < bytes.size() && common < last.size() && bytes[common] == last[common])
        ++common;
    for (std::size_t n = common + 1; n < bytes.size(); ++n) set.emplace(bytes.substr(0, n));
    // Prefixes up to `common` bytes were added with `last` (when it was
    // long enough to have them).
    for (std::size_t n = 1; n <= common && n < bytes.size(); ++n)
        if (n >= last.size()) set.emplace(bytes.substr(0, n));
    last = bytes;
}

template <class K, class V>
std::string_view key_of(const std::pair<K, V>& kv) {
    return kv.first;
}
std::string_view key_of(const std::string& k) { return k; }

// Sets bit b for every byte b such that some key of `keys` starts with
// prefix + b; one search per such byte, not one per byte value.
template <class Keys>
void next_bytes(const Keys& keys, const std::string& prefix, std::bitset<256>& out) {
    std::string probe = prefix + '\0';
    auto it = keys.lower_bound(prefix);
    while (it != keys.end()) {
        const std::string_view k = key_of(*it);
        if (k.compare(0, prefix.size(), prefix) != 0) break;
        if (k.size() == prefix.size()) {  // the prefix itself
            ++it;
            continue;
        }
        unsigned b = static_cast<unsigned char>(k[prefix.size()]);
        out.set(b);
        if (b == 255) break;
        probe.back() = static_cast<char>(b + 1);
        it = keys.lower_bound(probe);
    }
}

}  // namespace

void Def::gen_valid_coll_mb_set() {
    if (!valid_mb_prefixes.empty()) return;
    std::string last;
    const auto& enc = charmap.get_rmb_cmap();
    for (const auto& [wc, rec] : coll_map) {
        if (rec.offset == none && undefined_optimization != 0) continue;
        auto e = enc.find(wc);
        if (e == enc.end()) continue;
        add_prefixes(valid_mb_prefixes, e->second, last);
    }
}

void Def::gen_valid_coll_wchar_set() {
    if (!valid_utf8_prefixes.empty()) return;
    std::string last;
    for (const auto& [wc, rec] : coll_map) {
        if (rec.offset == none && undefined_optimization != 0) continue;
        add_prefixes(valid_utf8_prefixes, utf8_encode(wc), last);
    }
}

void Def::create_wchar_utf8_table() {
    if (!utf8_to_mb.empty()) return;
    // A character sharing the undefined element has no entry in any table,
    // so it need not be found either (a large map mostly has those). The
    // others, gathered in one pass in wide order, are then found by bisection.
    std::vector<wchar_t> own;
    if (undefined_optimization == 1)
        for (const auto& [wc, rec] : coll_map)
            if (rec.offset != none) own.push_back(wc);
    for (const auto& [enc, wc] : charmap.get_mb_cmap()) {
        if (undefined_optimization == 1 && !std::binary_search(own.begin(), own.end(), wc))
            continue;
        utf8_to_mb.emplace(utf8_encode(wc), enc);
    }
}

// The character table for `prefix` and its subtables, numbered depth first
// in ascending byte order. A stack of open tables instead of recursion, so
// that the depth of the trie costs no call frames.
void Def::gen_coll_tables(const std::string& prefix, unsigned number, bool wide) {
    const auto& mb = charmap.get_mb_cmap();
    const std::set<std::string>& prefixes = wide ? valid_utf8_prefixes : valid_mb_prefixes;
    unsigned& counter = wide ? w_tab_count : n_tab_count;
    auto& tabs = wide ? w_tabs : n_tabs;

    struct open_table_t {
        std::string prefix;
        offset_tab_t* tab;
        std::bitset<256> bytes;  // the bytes that continue some encoding or prefix
        unsigned next = 0;       // the next byte to look at
    };
    std::vector<open_table_t> stack;
    auto open = [&](const std::string& p, unsigned n) {
        offset_tab_t& tab = tabs[n];  // map nodes stay put while others are added
        tab.first = none;
        std::fill(std::begin(tab.tab), std::end(tab.tab), none);
        open_table_t t{p, &tab, {}, 0};
        if (wide)
            next_bytes(utf8_to_mb, p, t.bytes);
        else
            next_bytes(mb, p, t.bytes);
        next_bytes(prefixes, p, t.bytes);
        stack.push_back(std::move(t));
    };

    open(prefix, number);
    while (!stack.empty()) {
        open_table_t& t = stack.back();
        while (t.next < 256 && !t.bytes.test(t.next)) ++t.next;
        if (t.next == 256) {
            // A table without entries keeps one, so its stored size matches `first`.
            if (t.tab->first == none) t.tab->first = 255;
            stack.pop_back();
            continue;
        }
        const unsigned b = t.next++;
        std::string s = t.prefix;
        s.push_back(static_cast<char>(b));
        const std::string* encoding = &s;
        if (wide) {
            auto u = utf8_to_mb.find(s);
            encoding = u == utf8_to_mb.end() ? nullptr : &u->second;
        }
        auto c = encoding ? mb.find(*encoding) : mb.end();
        if (c != mb.end()) {
            auto rec = coll_map.find(c->second);
            std::uint32_t o = rec == coll_map.end() ? none : rec->second.offset;
            if (o == none && undefined_optimization == 1) continue;
            t.tab->tab[b] = o;
            if (t.tab->first == none) t.tab->first = b;
        } else if (prefixes.count(s)) {
            ++counter;
            t.tab->tab[b] = counter | next_table;
            if (t.tab->first == none) t.tab->first = b;
            open(s, counter);  // `t` is not used after this
        }
    }
}

void Def::gen_n_to_w_coll_tables(const std::string& prefix, unsigned number) {
    gen_coll_tables(prefix, number, false);
}

void Def::gen_w_to_n_coll_tables(const std::string& prefix, unsigned number) {
    gen_coll_tables(prefix, number, true);
}

// The element table for strings sharing their first `pos` bytes and its
// subtables, numbered depth first. The strings of a subtable are a run of
// the sorted set, so each open table is a run and a cursor in it: nothing
// is copied, and the length of an expansion costs no call frames.
void Def::gen_ce_tables(const std::set<std::string>& strings, unsigned pos, unsigned number,
                        bool wide) {
    const auto& owners = wide ? ce_utf8_map : ce_mb_map;
    unsigned& counter = wide ? w_ce_tab_count : n_ce_tab_count;
    auto& tabs = wide ? w_ce_tabs : n_ce_tabs;
    // The set sorts with bytes compared unsigned: the strings of one byte
    // value are consecutive, and the one ending there comes first.
    const std::vector<const std::string*> sorted = [&] {
        std::vector<const std::string*> v;
        v.reserve(strings.size());
        for (const std::string& str : strings) v.push_back(&str);
        return v;
    }();

    struct open_table_t {
        std::size_t at, end;  // the run still to place, within `sorted`
        std::size_t pos;
        ce_offset_tab_t* tab;
    };
    std::vector<open_table_t> stack;
    auto open = [&](std::size_t at, std::size_t end, std::size_t p, unsigned n) {
        ce_offset_tab_t& tab = tabs[n];  // map nodes stay put while others are added
        tab.first = none;
        tab.last = 0;
        std::fill(std::begin(tab.tab), std::end(tab.tab), none);
        stack.push_back({at, end, p, &tab});
    };

    open(0, sorted.size(), pos, number);
    while (!stack.empty()) {
        open_table_t& t = stack.back();
        if (t.at == t.end) {
            stack.pop_back();
            continue;
        }
        ce_offset_tab_t& tab = *t.tab;
        const std::size_t p = t.pos;
        const unsigned char b = static_cast<unsigned char>((*sorted[t.at])[p]);
        std::size_t sub_at = 0, sub_end = 0;
        std::string ending_here;
        for (; t.at < t.end && static_cast<unsigned char>((*sorted[t.at])[p]) == b; ++t.at) {
            const std::string& str = *sorted[t.at];
            if (str.size() == p + 1) {
                auto o = owners.find(str);
                auto ce = o == owners.end() ? ce_map.end() : ce_map.find(o->second);
                tab.tab[b] = ce == ce_map.end() ? none : ce->second.offset;
                ending_here = o == owners.end() ? std::string() : o->second;
            } else if (!ending_here.empty()) {
                // The entry already holds the shorter element: the longer one
                // has no way into the table.
                auto o = owners.find(str);
                std::string name = o == owners.end() ? std::string() : o->second;
                if (ce_prefix_warned.insert(name).second)
                    record_warning(709, nullptr,
                                   "collating element %s left out: its expansion begins with "
                                   "that of collating element %s\n",
                                   name.c_str(), ending_here.c_str());
            } else {
                if (sub_at == sub_end) sub_at = t.at;
                sub_end = t.at + 1;
                if (tab.tab[b] == none) {
                    ++counter;
                    tab.tab[b] = counter | next_table;
                }
            }
            if (tab.first == none) tab.first = b;
            tab.last = b;
        }
        if (sub_at != sub_end) open(sub_at, sub_end, p + 1, tab.tab[b] & ~next_table);
    }
}

void Def::gen_n_ce_tables(const std::set<std::string> strings, unsigned pos, unsigned number) {
    if (!strings.empty()) gen_ce_tables(strings, pos, number, false);
}

void Def::gen_w_ce_tables(const std::set<std::string> strings, unsigned pos, unsigned number) {
    if (!strings.empty()) gen_ce_tables(strings, pos, number, true);
}

// The lookup tables: element tables (multi-character elements) and
// character tables, narrow and wide, each numbered from 0.
void Def::gen_collate_tables() {
    n_tab_count = w_tab_count = n_ce_tab_count = w_ce_tab_count = 0;
    n_tabs.clear();
    w_tabs.clear();
    n_ce_tabs.clear();
    w_ce_tabs.clear();

    std::set<std::string> n_strings, w_strings;
    for (const auto& [bytes, name] : ce_mb_map) {
        auto ce = ce_map.find(name);
        if (ce == ce_map.end() || ce->second.coll_value == none) continue;
        std::size_t len = std::min<std::size_t>(ce->second.elm.size(), 255);
        largest_ce = std::max<std::uint8_t>(largest_ce, static_cast<std::uint8_t>(len));
        n_strings.insert(bytes);
    }
    for (const auto& [bytes, name] : ce_utf8_map) {
        auto ce = ce_map.find(name);
        if (ce == ce_map.end() || ce->second.coll_value == none) continue;
        w_strings.insert(bytes);
    }
    gen_n_ce_tables(n_strings, 0, 0);
    gen_w_ce_tables(w_strings, 0, 0);
    gen_valid_coll_mb_set();
    gen_n_to_w_coll_tables("", 0);
    create_wchar_utf8_table();
    gen_valid_coll_wchar_set();
    gen_w_to_n_coll_tables("", 0);
}

// The header: where each area starts, from the sizes of the tables built
// by gen_collate_tables and of the element array.
__vx_collate_t Def::collate_layout() const {
    const std::uint64_t L = n_tabs.size(), M = w_tabs.size(), N = n_ce_tabs.size(),
                        O = w_ce_tabs.size();
    auto ce_words = [](const std::map<unsigned, ce_offset_tab_t>& t) {
        std::uint64_t n = 0;
        for (const auto& [k, v] : t) n += v.last - v.first + 1;
        return n;
    };
    auto tab_words = [](const std::map<unsigned, offset_tab_t>& t) {
        std::uint64_t n = 0;
        for (const auto& [k, v] : t) n += 256 - v.first;
        return n;
    };

    __vx_collate_t h;
    std::memset(&h, 0, sizeof h);
    h.n_ce_tab_off = 0;
    h.w_ce_tab_off = checked_u32(ce_words(n_ce_tabs) * 4);
    h.coll_off = checked_u32(h.w_ce_tab_off + ce_words(w_ce_tabs) * 4);
    h.elm_size = 4 + 4u * num_weights * longest_weight;
    h.num_elms = checked_u32(element_owners.size() + (undefined_optimization == 1 ? 1 : 0));
    h.n_tab_off = checked_u32(h.coll_off + std::uint64_t(h.elm_size) * h.num_elms);
    h.w_tab_off = checked_u32(h.n_tab_off + tab_words(n_tabs) * 4);
    h.n_tab_idx_off = checked_u32(h.w_tab_off + tab_words(w_tabs) * 4);
    h.w_tab_idx_off = checked_u32(h.n_tab_idx_off + 4 * L);
    h.n_ce_tab_idx_off = checked_u32(h.w_tab_idx_off + 4 * M);
    h.w_ce_tab_idx_off = checked_u32(h.n_ce_tab_idx_off + 4 * N);
    h.n_tab_first_off = checked_u32(h.w_ce_tab_idx_off + 4 * O);
    h.w_tab_first_off = checked_u32(h.n_tab_first_off + L);
    h.n_ce_tab_first_off = checked_u32(h.w_tab_first_off + M);
    h.w_ce_tab_first_off = checked_u32(h.n_ce_tab_first_off + N);
    h.n_ce_tab_last_off = checked_u32(h.w_ce_tab_first_off + O);
    h.w_ce_tab_last_off = checked_u32(h.n_ce_tab_last_off + N);
    h.codeset_off = checked_u32(h.w_ce_tab_last_off + O);
    const std::string& codeset = charmap.get_code_set_name();
    h.charmap_off = checked_u32(h.codeset_off + codeset.size() + 1);
    h.undefined_elm_idx = undefined_optimization == 1 ? undefined_offset : 0;
    h.num_wchars = 0;
    h.undefined_optimization = undefined_optimization;
    h.longest_weight = longest_weight;
    h.num_weights = num_weights;
    h.largest_ce = largest_ce;
    std::memcpy(h.weight_type, weight_type, num_weights);
    return h;
}

// The element array: one record per element index, with the shared
// UNDEFINED record at its place.
void Def::put_collate_elements(std::string& out) const {
    auto put_element = [&](std::uint32_t order, std::uint32_t weights) {
        put_u32(out, order);
        for (unsigned level = 0; level < num_weights; ++level) {
            const weight_pool_t::level_t lw = weight_pool.level(weights, level);
            unsigned used = 0;
            for (; used < lw.n && used < longest_weight; ++used) put_u32(out, lw.w[used]);
            for (; used < longest_weight; ++used) put_u32(out, none);
        }
    };
    std::uint32_t i = 0;
    bool undefined_written = undefined_optimization != 1;
    for (const element_owner_t& owner : element_owners) {
        const std::uint32_t index = owner.index;
        if (!undefined_written && i == undefined_offset) {
            put_element(undefined_order, undefined_weights);
            undefined_written = true;
            ++i;
        }
        if (index != i)
            issue_diag(311, true, nullptr, "current_off : %d, index : %d, giving up\n",
                       static_cast<int>(index), static_cast<int>(i));
        if (owner.is_char) {
            auto r = coll_map.find(owner.wc);
            if (r != coll_map.end())
                put_element(r->second.order, r->second.weights);
            else
                put_element(0, weight_pool_t::none);
        } else if (owner.ce && owner.ce->coll_value != none) {
            put_element(owner.ce->order, owner.ce->weights);
        } else {
            put_element(0, weight_pool_t::none);
        }
        ++i;
    }
    if (!undefined_written) {
        if (i != undefined_offset)
            issue_diag(311, true, nullptr, "current_off : %d, index : %d, giving up\n",
                       static_cast<int>(undefined_offset), static_cast<int>(i));
        put_element(undefined_order, undefined_weights);
    }
}

// The character tables after the elements, then the word position of
// every table in its area, the first (and for element tables the last)
// byte each one stores.
void Def::put_collate_tables(std::string& out) const {
    for (const auto* tabs : {&n_tabs, &w_tabs})
        for (const auto& [k, t] : *tabs)
            for (unsigned b = t.first; b < 256; ++b) put_u32(out, t.tab[b]);

    std::uint32_t words = 0;
    for (const auto* tabs : {&n_tabs, &w_tabs}) {
        words = 0;
        for (const auto& [k, t] : *tabs) {
            put_u32(out, words);
            words += 256 - t.first;
        }
    }
    for (const auto* tabs : {&n_ce_tabs, &w_ce_tabs}) {
        words = 0;
        for (const auto& [k, t] : *tabs) {
            put_u32(out, words);
            words += t.last - t.first + 1;
        }
    }
    for (const auto* tabs : {&n_tabs, &w_tabs})
        for (const auto& [k, t] : *tabs) out.push_back(static_cast<char>(t.first & 0xFF));
    for (const auto* tabs : {&n_ce_tabs, &w_ce_tabs})
        for (const auto& [k, t] : *tabs) out.push_back(static_cast<char>(t.first & 0xFF));
    for (const auto* tabs : {&n_ce_tabs, &w_ce_tabs})
        for (const auto& [k, t] : *tabs) out.push_back(static_cast<char>(t.last & 0xFF));
}

std::string Def::build_collate_image() {
    gen_collate_tables();
    const __vx_collate_t h = collate_layout();
    const std::string& codeset = charmap.get_code_set_name();
    const std::string charmap_name = charmap.get_charmap_name();

    std::string out;
    out.reserve(sizeof h + h.charmap_off + charmap_name.size() + 1);
    out.append(reinterpret_cast<const char*>(&h), sizeof h);
    for (const auto* tabs : {&n_ce_tabs, &w_ce_tabs})
        for (const auto& [k, t] : *tabs)
            for (unsigned b = t.first; b <= t.last; ++b) put_u32(out, t.tab[b]);
    put_collate_elements(out);
    put_collate_tables(out);
    out.append(codeset);
    out.push_back('\0');
    out.append(charmap_name);
    out.push_back('\0');
    return out;
}

void Def::write_collate(std::string dir) {
    const std::string path = category_db_path(collate_defined, "LC_COLLATE", dir);
    if (path.empty()) return;
    // Built in full first: an error leaves no file behind.
    std::string image = build_collate_image();
    DbWriter out(path);
    out.write_raw(image.data(), image.size());
    out.commit();
}
