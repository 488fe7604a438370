// Codeset database: the conversion tries of the character map, its
// character table and strings, and the transliteration tables.
#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "localedef/def/db_writer.h"
#include "localedef/categories/codecvt.h"
#include "localedef/def/shared_files.h"
#include "localedef/scanner/diag.h"

std::string codeset_file_name(const std::string& codeset) {
    std::string name = codeset;
    std::replace(name.begin(), name.end(), '/', '_');
    if (!name.empty() && name != "." && name != "..") return name;
    std::string safe = "_";
    safe += name;
    return safe;
}

namespace {

// Wide or UCS-4 values with their leaves; in the order of their UTF-8
// forms, which is the order of the values as unsigned numbers.
using code_keys_t = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

void add_sorted_code_keys(code_keys_t& keys, byte_trie_t& trie) {
    auto less = [](const auto& a, const auto& b) { return a.first < b.first; };
    // Mostly in order already; of equal values the first counts.
    if (!std::is_sorted(keys.begin(), keys.end(), less))
        std::stable_sort(keys.begin(), keys.end(), less);
    char buf[6];
    for (const auto& [code, leaf] : keys) trie.add({buf, encode_utf8(code, buf)}, leaf);
}

// Offset of every character's encoding within the strings area: by rank,
// or with `by_entry` by the character's entry in the map.
std::vector<std::uint32_t> string_offsets(const Charmap& cm, bool by_entry) {
    const auto& mb = cm.get_mb_cmap();
    const auto& entries = mb.entry_order();
    std::vector<std::uint32_t> offs(by_entry ? entries.size() : mb.size());
    std::uint32_t r = 0, off = 0;
    for (const auto& e : mb) {
        offs[by_entry ? entries[r] : r] = off;
        ++r;
        off += static_cast<std::uint32_t>(e.first.size()) + 1;
    }
    return offs;
}

// The leaves of the UTF-8 trie of a map with a key defined twice: every
// UCS-4 value with the string offset of the encoding its name leads to.
code_keys_t utf8_keys(const Charmap& cm) {
    const auto& rucs = cm.get_rucs4_cmap();
    code_keys_t keys;
    keys.reserve(rucs.size());
    const std::vector<std::uint32_t> offs = string_offsets(cm, false);
    const auto& w = cm.get_w_cmap();
    const auto& rmb = cm.get_rmb_cmap();
    for (const auto& e : cm.get_ucs4_cmap()) {
        auto name = rucs.find(e.second);
        if (name == rucs.end()) continue;
        auto wc = w.find(name->second);
        if (wc == w.end()) continue;
        auto enc = rmb.find(wc->second);
        if (enc == rmb.end()) continue;
        // The rank of an encoding is its place in encoding order.
        const std::size_t rank = cm.get_mb_cmap().rank(enc->second);
        if (rank >= offs.size()) continue;
        keys.emplace_back(static_cast<std::uint32_t>(e.second), offs[rank]);
    }
    return keys;
}

// With every key of the map defined once, all lookups lead back to the same
// character: the wide or UCS-4 values (`code`) of the entries in the order
// of their table, each with the string offset of its character's encoding
// (`off_of`, by entry).
template <class Order, class Code>
void add_unique_code_keys(const Order& order, Code code, const std::vector<std::uint32_t>& off_of,
                          byte_trie_t& trie) {
    // The table orders the values as signed numbers, UTF-8 as unsigned:
    // the negative ones, first in the table, come last.
    std::size_t lo = 0, hi = order.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (code(order[mid]) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    char buf[6];
    auto add = [&](std::size_t k) {
        const std::uint32_t i = order[k];
        trie.add({buf, encode_utf8(static_cast<std::uint32_t>(code(i)), buf)}, off_of[i]);
    };
    for (std::size_t k = lo; k < order.size(); ++k) add(k);
    for (std::size_t k = 0; k < lo; ++k) add(k);
}

// The tables expanded to 256 entries, leaves moved by `add` (with `leaf_of`,
// leaf v first becomes leaf_of[v]); one table a write.
void write_tables(DbWriter& out, const trie_tables_t& tabs, std::uint32_t add,
                  const std::vector<std::uint32_t>* leaf_of = nullptr) {
    std::uint32_t buf[256];
    for (const trie_table_t& t : tabs) {
        std::fill(std::begin(buf), std::end(buf), __vx_tab_invalid);
        for (std::size_t i = 0; i < t.size; ++i) {
            const std::uint32_t v = t.off[i];
            buf[t.lo + i] = v & __vx_tab_continue ? v : (leaf_of ? (*leaf_of)[v] : v) + add;
        }
        out.write_raw(buf, sizeof buf);
    }
}

}  // namespace

byte_trie_t CodesetCompiler::build_codeset_trie(codeset_trie_t which, trie_tables_t* tables) {
    const auto& mb = charmap.get_mb_cmap();
    // Encodings may begin with another character's encoding (ISO 6937's
    // non-spacing accents); the other keys are UTF-8, which never does.
    byte_trie_t trie(tables, 0, which == codeset_trie_t::multibyte);
    // About one entry a character, the continuation runs a few more.
    trie.reserve(mb.size() + mb.size() / 8 + 256);
    if (which == codeset_trie_t::multibyte) {
        // The map's encodings are in byte order already.
        std::uint32_t rank = 0;
        for (const auto& e : mb) trie.add(e.first, rank++);
    } else if (charmap.keys_unique()) {
        // Both tries take the offsets; made once for them.
        if (codeset_offsets.empty()) codeset_offsets = string_offsets(charmap, true);
        const Charmap& cm = charmap;
        if (which == codeset_trie_t::wide)
            add_unique_code_keys(
                cm.get_rmb_cmap().entry_order(), [&](std::uint32_t i) { return cm.entry(i).wc; },
                codeset_offsets, trie);
        else
            add_unique_code_keys(
                cm.get_rucs4_cmap().entry_order(), [&](std::uint32_t i) { return cm.entry(i).ucs; },
                codeset_offsets, trie);
    } else {
        add_code_keys(which, trie);
    }
    trie.finish();
    return trie;
}

// The keys of the wide or the UTF-8 trie of a map with a key defined
// twice.
void CodesetCompiler::add_code_keys(codeset_trie_t which, byte_trie_t& trie) {
    const auto& mb = charmap.get_mb_cmap();
    code_keys_t keys;
    if (which == codeset_trie_t::wide) {
        keys.reserve(mb.size());
        std::uint32_t off = 0;
        for (const auto& e : mb) {
            keys.emplace_back(static_cast<std::uint32_t>(e.second), off);
            off += static_cast<std::uint32_t>(e.first.size()) + 1;
        }
    } else {
        keys = utf8_keys(charmap);
    }
    add_sorted_code_keys(keys, trie);
}

bool CodesetCompiler::codeset_tries_alike(std::vector<std::uint32_t>& rank_offsets) const {
    if (!charmap.keys_unique()) return false;
    const auto& order = charmap.get_mb_cmap().entry_order();
    rank_offsets.resize(order.size());
    std::uint32_t off = 0;
    char buf[6];
    std::size_t r = 0;
    for (; r < order.size(); ++r) {
        const charmap_entry_t& e = charmap.entry(order[r]);
        if (e.wc < 0 || e.wc != e.ucs) break;
        const std::size_t len = encode_utf8(static_cast<std::uint32_t>(e.wc), buf);
        const std::string_view b = e.bytes();
        if (b.size() != len) break;
        // At most six bytes: compared in place, not by a call.
        bool same = true;
        for (std::size_t k = 0; k < len; ++k) same &= b[k] == buf[k];
        if (!same) break;
        rank_offsets[r] = off;
        off += static_cast<std::uint32_t>(len) + 1;
    }
    if (r == order.size() && r > 0) return true;
    std::vector<std::uint32_t>().swap(rank_offsets);
    return false;
}

// Counts the tables and places every area. The others are built again when
// written, one trie at a time, so that only one is held; the first is
// written first and kept (for a map whose tries are alike, it is written
// three times and no other is built).
void CodesetCompiler::codeset_layout(const std::string& path, codeset_layout_t& l) {
    static const char* const names[] = {"multibyte", "wchar_t", "UTF-8"};
    l.alike = codeset_tries_alike(l.rank_offsets);
    for (int i = 0; i < 3; ++i) {
        if (codeset_notes)
            issue_diag(801, false, nullptr, "generating %s tables\n", names[i]);
        if (i > 0 && l.alike) {
            l.tables[i] = l.tables[0];
            l.leaves[i] = l.leaves[0];
            continue;
        }
        const byte_trie_t t =
            build_codeset_trie(static_cast<codeset_trie_t>(i), i == 0 ? &l.first : nullptr);
        l.tables[i] = t.tables();
        l.leaves[i] = t.leaves();
    }
    if (codeset_notes)
        issue_diag(801, false, nullptr, "generating transliteration tables\n");
    xlit.gen_xlit_data();

    const auto& mb = charmap.get_mb_cmap();
    if (l.alike) {
        // The offsets of tries alike are those of the strings already.
        const std::uint32_t last = mb.entry_order()[mb.size() - 1];
        l.strings_size = l.rank_offsets.back() + charmap.entry(last).bytes_size() + 1;
    } else {
        for (const auto& e : mb) l.strings_size += e.first.size() + 1;
    }
    for (const auto& e : xlit.xlit_map) {
        for (const auto& s : e.second)
            if (!s.empty()) l.xlit_size += s.size() + 1;
        l.xlit_size += 1;
    }
    const std::uint64_t nm = l.tables[0], nw = l.tables[1], nu = l.tables[2],
                        nx = xlit.xlit_tables.size();
    const std::uint64_t wchar_off = 1024 * (nm + nw + nu + nx);
    const std::uint64_t codeset_off = wchar_off + 8 * mb.size();
    const std::uint64_t charmap_off = codeset_off + charmap.get_code_set_name().size() + 1;
    const std::uint64_t strings_off = charmap_off + charmap.get_charmap_name().size() + 1;
    const std::uint64_t xlit_data = strings_off + l.strings_size;
    if (xlit_data + l.xlit_size > 0xFFFFFFFFu)
        throw std::ios_base::failure("codeset database " + path + " exceeds 4 GiB");
    __vx_codecvt_t& h = l.header;
    h.n_to_w_tab_off = 0;
    h.w_to_n_tab_off = static_cast<std::uint32_t>(1024 * nm);
    h.utf8_to_ext_tab_off = static_cast<std::uint32_t>(1024 * (nm + nw));
    h.xliteration_off = static_cast<std::uint32_t>(1024 * (nm + nw + nu));
    h.wchar_off = static_cast<std::uint32_t>(wchar_off);
    h.codeset_off = static_cast<std::uint32_t>(codeset_off);
    h.charmap_off = static_cast<std::uint32_t>(charmap_off);
    h.codecvt_ext_off = 0;
    h.mb_cur_max = static_cast<unsigned char>(charmap.get_mb_cur_max() & 0xFF);
}

// The three tries, then the transliteration tables.
void CodesetCompiler::write_codeset_tables(DbWriter& out, codeset_layout_t& l) {
    // The leaves of the wide and UTF-8 tables are offsets in the strings
    // area (W), those of the transliteration tables in its data (A).
    const std::uint32_t W = static_cast<std::uint32_t>(l.header.charmap_off +
                                                       charmap.get_charmap_name().size() + 1);
    const std::uint32_t A = static_cast<std::uint32_t>(W + l.strings_size);
    static const char* const names[] = {"multibyte", "wchar_t", "UTF-8"};
    const std::uint32_t add[] = {0, W, W};
    trie_tables_t tabs;
    for (int i = 0; i < 3; ++i) {
        if (codeset_notes)
            issue_diag(805, false, nullptr, "writing %lu %s tables (%lu characters)\n", l.tables[i],
                       names[i], l.leaves[i]);
        if (i == 0)
            tabs = std::move(l.first);
        else if (!l.alike)
            build_codeset_trie(static_cast<codeset_trie_t>(i), &tabs);
        write_tables(out, tabs, add[i], i > 0 && l.alike ? &l.rank_offsets : nullptr);
    }
    if (codeset_notes)
        issue_diag(805, false, nullptr, "writing transliteration table (size %lu)\n",
                   static_cast<unsigned long>(xlit.xlit_tables.size()));
    write_tables(out, xlit.xlit_tables, A);
}

// The character table: wide and UCS-4 value of each encoding, in
// encoding order.
void CodesetCompiler::write_codeset_chars(DbWriter& out) {
    const auto& mb = charmap.get_mb_cmap();
    if (codeset_notes)
        issue_diag(805, false, nullptr, "writing the UCS table (%lu characters)\n",
                   static_cast<unsigned long>(mb.size()));
    DbChunks chunks(out);
    // With every key defined once, both lookups lead back to the
    // character itself.
    if (charmap.keys_unique()) {
        for (std::uint32_t i : mb.entry_order())
            chunks.write_record(__vx_codecvt_t::wchar_elm_t{charmap.entry(i).wc, charmap.entry(i).ucs});
        chunks.flush();
        return;
    }
    const auto& rw = charmap.get_rw_cmap();
    const auto& ucs = charmap.get_ucs4_cmap();
    for (const auto& e : mb) {
        wchar_t u = static_cast<wchar_t>(0xFFFFFFFF);  // no UCS-4 value known
        auto name = rw.find(e.second);
        if (name != rw.end()) {
            auto v = ucs.find(name->second);
            if (v != ucs.end()) u = v->second;
        }
        chunks.write_record(__vx_codecvt_t::wchar_elm_t{e.second, u});
    }
    chunks.flush();
}

// The code set and map names, then every encoding with its NUL.
void CodesetCompiler::write_codeset_strings(DbWriter& out) {
    out.write_narrow(charmap.get_code_set_name());
    out.write_narrow(charmap.get_charmap_name());
    DbChunks chunks(out);
    static const char nul = '\0';
    for (const auto& e : charmap.get_mb_cmap()) {
        chunks.write_raw(e.first.data(), e.first.size());
        chunks.write_raw(&nul, 1);
    }
    chunks.flush();
}

// Every transliterated character's block: its replacements, each with its
// NUL, and one NUL more.
void CodesetCompiler::write_xlit_data(DbWriter& out) {
    if (codeset_notes)
        issue_diag(805, false, nullptr, "writing transliteration data (size %lu)\n",
                   static_cast<unsigned long>(xlit.xlit_map.size()));
    DbChunks chunks(out);
    static const char nul = '\0';
    for (const auto& e : xlit.xlit_map) {
        // An empty replacement is the block's end: a block that ends at
        // once deletes the character.
        for (const auto& s : e.second)
            if (!s.empty()) chunks.write_raw(s.c_str(), s.size() + 1);
        chunks.write_raw(&nul, 1);
    }
    chunks.flush();
}

void CodesetCompiler::write_xlit_tables(DbWriter& out, std::uint32_t base) {
    write_tables(out, xlit.xlit_tables, base);
}

void CodesetCompiler::build_codeset_image(const std::string& path, std::string& image) {
    DbWriter out(&image);
    write_codeset_image(path, out);
}

void CodesetCompiler::write_codeset_image(const std::string& path, DbWriter& out) {
    std::vector<std::uint32_t>().swap(codeset_offsets);
    codeset_layout_t l;
    codeset_layout(path, l);
    if (codeset_notes) issue_diag(803, false, nullptr, "writing %s\n", path.c_str());
    out.write_record(l.header);
    write_codeset_tables(out, l);
    write_codeset_chars(out);
    write_codeset_strings(out);
    write_xlit_data(out);
    std::vector<std::uint32_t>().swap(codeset_offsets);
    xlit.xlit_tables.clear();
    xlit.xlit_data_off.clear();
}

void CodesetCompiler::write_codecvt(std::string dir) {
    const std::string path = codeset_path(dir);
    // Another locale of a batch may be writing it: look only once the
    // earlier ones have written it or passed it.
    shared_turn_guard_t turn(shared_file_t::codeset);
    if (codeset_verdict == codeset_verdict_t::unchecked) check_codecvt(dir);
    if (codeset_verdict == codeset_verdict_t::keep) {
        issue_diag(803, false, nullptr, "%s exists, skipping\n", path.c_str());
        if (codeset_xlit_differs)
            issue_diag(813, false, nullptr,
                       "%s keeps the transliteration it was written with; that of %s differs\n",
                       path.c_str(), output_path.c_str());
        return;
    }
    DbWriter out(path);
    if (codeset_verdict == codeset_verdict_t::absent) {
        write_codeset_image(path, out);
    } else {
        // A file that could not be read was built, and announced, when
        // checked.
        out.write_raw(codeset_image.data(), codeset_image.size());
        std::string().swap(codeset_image);
    }
    out.commit();
}
