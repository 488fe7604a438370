// LC_COLLATE database: the element array and the byte-keyed lookup tables.
#include <algorithm>
#include <bitset>
#include <cstring>

#include "format/records.h"
#include "localedef/def/db_writer.h"
#include "localedef/collate/collate.h"
#include "localedef/scanner/diag.h"

namespace {

constexpr std::uint32_t none = __vx_tab_invalid;

std::uint32_t checked_u32(std::uint64_t v) {
    if (v > 0xFFFFFFFFull)
        issue_diag(312, true, nullptr, "LC_COLLATE database larger than 4 GB\n");
    return static_cast<std::uint32_t>(v);
}

// The first byte a character table stores (it stores up to 255); a table
// without entries keeps one, so its stored size matches.
unsigned char_first(const trie_table_t& t) { return t.empty() ? 255 : t.lo; }

// The element offset of each character of the map by entry, and whether
// it has a record: one walk over the records and the map in wide order.
// Only for a map whose keys are all unique.
template <class Records>
void offsets_by_entry(const Charmap& cm, const Records& records, std::vector<std::uint32_t>& off,
                      std::vector<bool>& has) {
    const auto& order = cm.get_rmb_cmap().entry_order();
    off.assign(order.size(), none);
    has.assign(order.size(), false);
    auto rec = records.begin();
    for (std::uint32_t i : order) {
        const wchar_t wc = cm.entry(i).wc;
        while (rec != records.end() && rec->first < wc) ++rec;
        if (rec == records.end() || rec->first != wc) continue;
        off[i] = rec->second.offset;
        has[i] = true;
    }
}

// One key of a wide character table.
struct wide_key_t {
    wchar_t wc;
    std::uint32_t value;
    unsigned what;  // byte_trie_t::leaf, path
};

}  // namespace

// A character table entry for every encoding (UNDEFINED characters
// sharing one element have none: nothing is found through them); tables
// along the encodings of the characters that have an element of their own,
// or of every character with a record when nothing is shared. `off` and
// `has`: each character's element offset and whether it has a record, by
// entry (a map whose keys are unique; empty otherwise).
void CollateCompiler::gen_char_tables(bool wide, const std::vector<std::uint32_t>& off,
                          const std::vector<bool>& has) {
    // UTF-8 keys never begin with one another; encodings of a map may.
    byte_trie_t trie(wide ? &w_tabs : &n_tabs, 0, !wide);
    const std::size_t chars = charmap.get_mb_cmap().size();
    trie.reserve(chars + chars / 8 + 256);
    if (wide)
        add_wide_char_keys(trie, off);
    else
        add_narrow_char_keys(trie, off, has);
    trie.finish();
}

void CollateCompiler::add_narrow_char_keys(byte_trie_t& trie, const std::vector<std::uint32_t>& off,
                               const std::vector<bool>& has) {
    const bool shared = undefined_optimization == 1;
    auto what = [&](std::uint32_t o, bool path) {
        return (o == none && shared ? byte_trie_t::stop : byte_trie_t::leaf) |
               (path ? byte_trie_t::path : 0u);
    };
    const auto& mb = charmap.get_mb_cmap();
    if (charmap.keys_unique()) {
        // The encodings in order, each with its entry.
        const auto& order = mb.entry_order();
        std::size_t r = 0;
        for (const auto& e : mb) {
            const std::uint32_t i = order[r++];
            trie.add(e.first, off[i],
                     what(off[i], has[i] && (undefined_optimization == 0 || off[i] != none)));
        }
        return;
    }
    // The encodings the records lead to.
    std::vector<std::string_view> paths;
    const auto& enc = charmap.get_rmb_cmap();
    for (const auto& [wc, rec] : coll_map) {
        auto e = enc.find(wc);
        if ((undefined_optimization == 0 || rec.offset != none) && e != enc.end())
            paths.push_back(e->second);
    }
    std::sort(paths.begin(), paths.end());
    for (const auto& [bytes, wc] : mb) {
        auto r = coll_map.find(wc);
        const std::uint32_t o = r == coll_map.end() ? none : r->second.offset;
        trie.add(bytes, o, what(o, std::binary_search(paths.begin(), paths.end(), bytes)));
    }
}

void CollateCompiler::add_wide_char_keys(byte_trie_t& trie, const std::vector<std::uint32_t>& off) {
    const bool shared = undefined_optimization == 1;
    auto valid = [&](const collate_info_t& rec) {
        return undefined_optimization == 0 || rec.offset != none;
    };
    // The map's wide values in order with their offsets.
    std::vector<std::pair<wchar_t, std::uint32_t>> leaves;
    if (charmap.keys_unique()) {
        for (std::uint32_t i : charmap.get_rmb_cmap().entry_order())
            if (!shared || off[i] != none) leaves.emplace_back(charmap.entry(i).wc, off[i]);
    } else {
        std::vector<wchar_t> wcs;
        for (const auto& e : charmap.get_mb_cmap()) wcs.push_back(e.second);
        std::sort(wcs.begin(), wcs.end());
        wcs.erase(std::unique(wcs.begin(), wcs.end()), wcs.end());
        for (wchar_t wc : wcs) {
            auto r = coll_map.find(wc);
            const std::uint32_t o = r == coll_map.end() ? none : r->second.offset;
            if (!shared || o != none) leaves.emplace_back(wc, o);
        }
    }
    // Merged with the records, which may hold characters of no map.
    std::vector<wide_key_t> keys;
    keys.reserve(leaves.size());
    auto rec = coll_map.begin();
    auto paths_before = [&](const wchar_t* wc) {
        for (; rec != coll_map.end() && (!wc || rec->first < *wc); ++rec)
            if (valid(rec->second)) keys.push_back({rec->first, 0, byte_trie_t::path});
    };
    for (const auto& [wc, o] : leaves) {
        paths_before(&wc);
        unsigned what = byte_trie_t::leaf;
        if (rec != coll_map.end() && rec->first == wc) {
            if (valid(rec->second)) what |= byte_trie_t::path;
            ++rec;
        }
        keys.push_back({wc, o, what});
    }
    paths_before(nullptr);
    // UTF-8 orders the values as unsigned numbers.
    std::stable_partition(keys.begin(), keys.end(), [](const wide_key_t& k) { return k.wc >= 0; });
    char buf[6];
    for (const wide_key_t& k : keys)
        trie.add({buf, encode_utf8(static_cast<std::uint32_t>(k.wc), buf)}, k.value, k.what);
}

// The element tables: an element whose expansion continues that of
// another gets a table below it (entry 0x00 the shorter one); only one
// that continues it with a byte 0x00 has no way into the table.
void CollateCompiler::gen_ce_tables(const std::set<std::string>& strings, bool wide) {
    const auto& owners = wide ? ce_utf8_map : ce_mb_map;
    auto& tabs = wide ? w_ce_tabs : n_ce_tabs;
    tabs.clear();
    if (strings.empty()) return;
    byte_trie_t trie(&tabs, 0, true);
    // The set sorts with bytes compared unsigned, as the builder needs.
    for (const std::string& str : strings) {
        auto o = owners.find(str);
        auto ce = o == owners.end() ? ce_map.end() : ce_map.find(o->second);
        if (str.empty() || trie.add(str, ce == ce_map.end() ? none : ce->second.offset)) continue;
        auto shorter = owners.find(std::string(trie.blocker()));
        if (shorter == owners.end() || shorter->second.empty()) continue;
        const std::string name = o == owners.end() ? std::string() : o->second;
        if (ce_prefix_warned.insert(name).second)
            record_warning(709, nullptr,
                           "collating element %s left out: its expansion begins with "
                           "that of collating element %s\n",
                           name.c_str(), shorter->second.c_str());
    }
    trie.finish();
}

// Their warnings come before the decision whether to write (the pipeline
// runs this early; the writer then finds them built).
void CollateCompiler::gen_element_tables() {
    if (ce_tabs_built) return;
    ce_tabs_built = true;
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
    gen_ce_tables(n_strings, false);
    gen_ce_tables(w_strings, true);
}

// The lookup tables: element tables (multi-character elements) and
// character tables, narrow and wide, each numbered from 0.
void CollateCompiler::gen_collate_tables() {
    n_tabs.clear();
    w_tabs.clear();
    gen_element_tables();
    std::vector<std::uint32_t> off;
    std::vector<bool> has;
    if (charmap.keys_unique()) offsets_by_entry(charmap, coll_map, off, has);
    gen_char_tables(false, off, has);
    gen_char_tables(true, off, has);
}

// The header: where each area starts, from the sizes of the tables built
// by gen_collate_tables and of the element array.
__vx_collate_t CollateCompiler::collate_layout() const {
    const std::uint64_t L = n_tabs.size(), M = w_tabs.size(), N = n_ce_tabs.size(),
                        O = w_ce_tabs.size();
    // An element table stores its entries from the first byte set to the
    // last, a character table from the first to 255.
    auto ce_words = [](const trie_tables_t& tabs) {
        std::uint64_t n = 0;
        for (const trie_table_t& t : tabs) n += t.size;
        return n;
    };
    auto tab_words = [](const trie_tables_t& tabs) {
        std::uint64_t n = 0;
        for (const trie_table_t& t : tabs) n += 256 - char_first(t);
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
void CollateCompiler::put_collate_elements(DbChunks* out) const {
    std::vector<std::uint32_t> rec(1 + std::size_t(num_weights) * longest_weight);
    auto put_element = [&](std::uint32_t order, std::uint32_t weights) {
        if (!out) return;
        std::size_t at = 0;
        rec[at++] = order;
        for (unsigned level = 0; level < num_weights; ++level) {
            const weight_pool_t::level_t lw = weight_pool.level(weights, level);
            unsigned used = 0;
            for (; used < lw.n && used < longest_weight; ++used) rec[at++] = lw.w[used];
            for (; used < longest_weight; ++used) rec[at++] = none;
        }
        out->write_raw(rec.data(), rec.size() * sizeof rec[0]);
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
        ++i;
        if (!out) continue;
        if (owner.is_char) {
            const collate_info_t* rec = owner.rec;
            if (!rec) {
                auto r = coll_map.find(owner.wc);
                if (r != coll_map.end()) rec = &r->second;
            }
            if (rec)
                put_element(rec->order, rec->weights);
            else
                put_element(0, weight_pool_t::none);
        } else if (owner.ce && owner.ce->coll_value != none) {
            put_element(owner.ce->order, owner.ce->weights);
        } else {
            put_element(0, weight_pool_t::none);
        }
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
void CollateCompiler::put_collate_tables(DbChunks& out) const {
    for (const auto* tabs : {&n_tabs, &w_tabs})
        for (const trie_table_t& t : *tabs)
            for (unsigned b = char_first(t); b < 256; ++b) out.write_u32(t.get(b));

    std::uint32_t words = 0;
    for (const auto* tabs : {&n_tabs, &w_tabs}) {
        words = 0;
        for (const trie_table_t& t : *tabs) {
            out.write_u32(words);
            words += 256 - char_first(t);
        }
    }
    for (const auto* tabs : {&n_ce_tabs, &w_ce_tabs}) {
        words = 0;
        for (const trie_table_t& t : *tabs) {
            out.write_u32(words);
            words += static_cast<std::uint32_t>(t.size);
        }
    }
    std::string bytes;
    for (const auto* tabs : {&n_tabs, &w_tabs})
        for (const trie_table_t& t : *tabs) bytes.push_back(static_cast<char>(char_first(t)));
    for (const auto* tabs : {&n_ce_tabs, &w_ce_tabs})
        for (const trie_table_t& t : *tabs) bytes.push_back(static_cast<char>(t.lo));
    for (const auto* tabs : {&n_ce_tabs, &w_ce_tabs})
        for (const trie_table_t& t : *tabs) bytes.push_back(static_cast<char>(t.hi() & 0xFF));
    out.write_raw(bytes.data(), bytes.size());
}

// Tables and header; an error is found here, before any file is made.
__vx_collate_t CollateCompiler::prepare_collate_image() {
    gen_collate_tables();
    const __vx_collate_t h = collate_layout();
    put_collate_elements(nullptr);
    return h;
}

void CollateCompiler::put_collate_image(const __vx_collate_t& h, DbChunks& out) const {
    out.write_record(h);
    for (const auto* tabs : {&n_ce_tabs, &w_ce_tabs})
        for (const trie_table_t& t : *tabs)
            for (unsigned b = t.lo; b <= t.hi(); ++b) out.write_u32(t.get(b));
    put_collate_elements(&out);
    put_collate_tables(out);
    out.write_raw(charmap.get_code_set_name().c_str(), charmap.get_code_set_name().size() + 1);
    const std::string charmap_name = charmap.get_charmap_name();
    out.write_raw(charmap_name.c_str(), charmap_name.size() + 1);
    out.flush();
}

std::string CollateCompiler::build_collate_image() {
    const __vx_collate_t h = prepare_collate_image();
    std::string image;
    image.reserve(sizeof h + h.charmap_off + charmap.get_charmap_name().size() + 1);
    DbChunks out(image);
    put_collate_image(h, out);
    return image;
}

void CollateCompiler::write_collate(std::string dir) {
    const std::string path = category_db_path(collate_defined, "LC_COLLATE", dir);
    if (path.empty()) return;
    const __vx_collate_t h = prepare_collate_image();
    DbWriter out(path);
    DbChunks chunks(out);
    put_collate_image(h, chunks);
    out.commit();
}
