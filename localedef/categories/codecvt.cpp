// Codeset database: the conversion tries of the character map, its
// character table and strings, and the transliteration tables.
#include <algorithm>
#include <fstream>
#include <string_view>
#include <utility>
#include <vector>

#include "localedef/def/db_writer.h"
#include "localedef/def/def.h"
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

// The keys' bytes are in one block: a key is its place and length there.
struct trie_key_t {
    std::uint32_t at;
    std::uint32_t size;
    std::uint32_t leaf;
};

struct trie_keys_t {
    std::string bytes;
    std::vector<trie_key_t> keys;
    void reserve(std::size_t n) {
        keys.reserve(n);
        bytes.reserve(n * 4);
    }
    void add(std::string_view key, std::uint32_t leaf) {
        keys.push_back({static_cast<std::uint32_t>(bytes.size()),
                        static_cast<std::uint32_t>(key.size()), leaf});
        bytes += key;
    }
    std::string_view key(const trie_key_t& k) const { return {bytes.data() + k.at, k.size}; }
};

// Sorts the keys byte-wise and keeps the first of equal ones.
void sort_keys(trie_keys_t& t) {
    auto less = [&t](const trie_key_t& a, const trie_key_t& b) {
        return t.key(a) < t.key(b);  // string_view compares as unsigned bytes, like std::string
    };
    auto& keys = t.keys;
    // Keys mostly come in order already.
    if (!std::is_sorted(keys.begin(), keys.end(), less))
        std::stable_sort(keys.begin(), keys.end(), less);
    keys.erase(std::unique(keys.begin(), keys.end(),
                           [&t](const trie_key_t& a, const trie_key_t& b) {
                               return t.key(a) == t.key(b);
                           }),
               keys.end());
}

// Builds the tables for the sorted keys, which all share their first
// `depth` bytes and are longer than that, the root numbered `tab_num`. One
// pass in key order: sorted keys meet their prefixes in the order of a depth
// first walk in ascending byte order, which is how continuation tables are
// numbered. A key that is also a prefix of longer keys stays a key (the
// longer ones are passed over). Returns the number of leaves.
unsigned long build_trie(const trie_keys_t& t, std::size_t depth, unsigned tab_num,
                         Def::codecvt_tabs_t& tabs) {
    const Def::codecvt_trie_tab_t blank;
    unsigned counter = tab_num;
    // path[d]: the table for the first depth + d bytes of the last key taken.
    std::vector<Def::codecvt_trie_tab_t*> path{&tabs.insert_or_assign(tab_num, blank).first->second};
    std::string_view last;
    bool have_last = false;
    unsigned long leaves = 0;
    for (const trie_key_t& k : t.keys) {
        const std::string_view key = t.key(k);
        std::size_t common = depth;
        if (have_last) {
            const std::size_t n = std::min(last.size(), key.size());
            while (common < n && last[common] == key[common]) ++common;
            if (common == last.size()) continue;  // `last` is a prefix of this key
        }
        path.resize(common - depth + 1);
        for (std::size_t d = common; d + 1 < key.size(); ++d) {
            const unsigned n = ++counter;
            path.back()->set(static_cast<unsigned char>(key[d]), __vx_tab_continue | n);
            path.push_back(&tabs.insert_or_assign(n, blank).first->second);
        }
        path.back()->set(static_cast<unsigned char>(key.back()), k.leaf);
        ++leaves;
        last = key;
        have_last = true;
    }
    return leaves;
}

// The tables for the keys that begin with `prefix`, the root numbered
// `tab_num`.
unsigned long build_tables(trie_keys_t& t, Def::codecvt_tabs_t& tabs, const std::string& prefix,
                           unsigned tab_num) {
    t.keys.erase(std::remove_if(t.keys.begin(), t.keys.end(),
                                [&](const trie_key_t& k) {
                                    const std::string_view key = t.key(k);
                                    return key.size() <= prefix.size() ||
                                           key.compare(0, prefix.size(), prefix) != 0;
                                }),
                 t.keys.end());
    sort_keys(t);
    return build_trie(t, prefix.size(), tab_num, tabs);
}

// Offset of every character's encoding within the strings area, by rank.
std::vector<std::uint32_t> string_offsets(const Charmap::bytes_wc_table& mb) {
    std::vector<std::uint32_t> offs;
    offs.reserve(mb.size());
    std::uint32_t off = 0;
    for (const auto& e : mb) {
        offs.push_back(off);
        off += static_cast<std::uint32_t>(e.first.size()) + 1;
    }
    return offs;
}

std::uint32_t table_entry(const Def::codecvt_offset_tab_t& t, unsigned b) { return t.off[b]; }
std::uint32_t table_entry(const Def::codecvt_trie_tab_t& t, unsigned b) { return t.get(b); }

template <class Tabs>
void write_tables(DbWriter& out, const Tabs& tabs, std::uint32_t add) {
    // One table at a time: the whole set, expanded, is the size of the trie.
    std::uint32_t buf[256];
    for (const auto& t : tabs) {
        for (unsigned b = 0; b < 256; ++b) {
            const std::uint32_t v = table_entry(t.second, b);
            buf[b] = v & __vx_tab_continue ? v : v + add;
        }
        out.write_raw(buf, sizeof buf);
    }
}

}  // namespace

void Def::codecvt_trie_tab_t::set(unsigned char b, std::uint32_t v) {
    if (off.empty()) {
        lo = b;
    } else if (b < lo) {
        off.insert(off.begin(), lo - b, __vx_tab_invalid);
        lo = b;
    }
    const std::size_t i = b - lo;
    if (i >= off.size()) off.resize(i + 1, __vx_tab_invalid);
    off[i] = v;
}

unsigned long Def::gen_mbchar_tables(codecvt_tabs_t& tabs, const std::string& prefix,
                                     unsigned tab_num) {
    const auto& mb = charmap.get_mb_cmap();
    trie_keys_t keys;
    keys.reserve(mb.size());
    unsigned rank = 0;
    for (const auto& e : mb) {
        keys.add(e.first, rank);
        ++rank;
    }
    return build_tables(keys, tabs, prefix, tab_num);
}

unsigned long Def::gen_wchar_tables(codecvt_tabs_t& tabs, const std::string& prefix,
                                    unsigned tab_num) {
    const auto& mb = charmap.get_mb_cmap();
    trie_keys_t keys;
    keys.reserve(mb.size());
    std::uint32_t off = 0;
    for (const auto& e : mb) {
        keys.add(utf8_encode(e.second), off);
        off += static_cast<std::uint32_t>(e.first.size()) + 1;
    }
    return build_tables(keys, tabs, prefix, tab_num);
}

unsigned long Def::gen_utf8_tables(codecvt_tabs_t& tabs, const std::string& prefix,
                                   unsigned tab_num) {
    // The leaf is the offset of the character's encoding in the strings
    // area, as for the wide tables, so that a reader finds the encoding.
    const auto& mb = charmap.get_mb_cmap();
    const auto& rucs = charmap.get_rucs4_cmap();
    const auto& w = charmap.get_w_cmap();
    const auto& rmb = charmap.get_rmb_cmap();
    trie_keys_t keys;
    keys.reserve(charmap.get_ucs4_cmap().size());
    if (charmap.keys_unique()) {
        // Every lookup below leads back to the same character: one pass in
        // UCS-4 order (the order of the keys) with each one's string offset,
        // found by character.
        const auto& by_encoding = mb.entry_order();
        std::vector<std::uint32_t> off_of(by_encoding.size());
        {
            std::uint32_t r = 0, off = 0;
            for (const auto& e : mb) {
                off_of[by_encoding[r++]] = off;
                off += static_cast<std::uint32_t>(e.first.size()) + 1;
            }
        }
        for (std::uint32_t i : rucs.entry_order())
            keys.add(utf8_encode(charmap.entry(i).ucs), off_of[i]);
        return build_tables(keys, tabs, prefix, tab_num);
    }
    const std::vector<std::uint32_t> offs = string_offsets(mb);
    for (const auto& e : charmap.get_ucs4_cmap()) {
        auto name = rucs.find(e.second);
        if (name == rucs.end()) continue;
        auto wc = w.find(name->second);
        if (wc == w.end()) continue;
        auto enc = rmb.find(wc->second);
        if (enc == rmb.end()) continue;
        // The rank of an encoding is its place in encoding order.
        const std::size_t rank = mb.rank(enc->second);
        if (rank >= offs.size()) continue;
        keys.add(utf8_encode(e.second), offs[rank]);
    }
    return build_tables(keys, tabs, prefix, tab_num);
}

void Def::write_codecvt(std::string dir) {
    const std::string& codeset = charmap.get_code_set_name();
    const std::string cmap_name = charmap.get_charmap_name();
    const std::string path = dir + "/" + ".." + "/" + codeset_file_name(codeset);
    // Another locale of a batch may be writing it: look only once the
    // earlier ones have written it or passed it.
    wait_shared_turn(shared_file_t::codeset);
    shared_turn_guard_t turn(shared_file_t::codeset);
    {
        std::ifstream probe(path, std::ios::binary);
        if (probe.is_open()) {
            issue_diag(803, false, nullptr, "%s exists, skipping\n", path.c_str());
            return;
        }
    }

    codecvt_tabs_t mb_tabs, w_tabs, u_tabs;
    issue_diag(801, false, nullptr, "generating multibyte tables\n");
    const unsigned long mb_leaves = gen_mbchar_tables(mb_tabs, std::string(), 0);
    issue_diag(801, false, nullptr, "generating wchar_t tables\n");
    const unsigned long w_leaves = gen_wchar_tables(w_tabs, std::string(), 0);
    issue_diag(801, false, nullptr, "generating UTF-8 tables\n");
    const unsigned long u_leaves = gen_utf8_tables(u_tabs, std::string(), 0);
    issue_diag(801, false, nullptr, "generating transliteration tables\n");
    gen_xlit_data();

    const auto& mb = charmap.get_mb_cmap();
    const std::uint64_t nm = mb_tabs.size(), nw = w_tabs.size(), nu = u_tabs.size(),
                        nx = xlit_tables.size(), nc = mb.size();
    std::uint64_t strings_size = 0;
    for (const auto& e : mb) strings_size += e.first.size() + 1;
    std::uint64_t xlit_size = 0;
    for (const auto& e : xlit_map) {
        for (const auto& s : e.second) xlit_size += s.size() + 1;
        xlit_size += 1;
    }

    __vx_codecvt_t h{};
    const std::uint64_t wchar_off = 1024 * (nm + nw + nu + nx);
    const std::uint64_t codeset_off = wchar_off + 8 * nc;
    const std::uint64_t charmap_off = codeset_off + codeset.size() + 1;
    const std::uint64_t strings_off = charmap_off + cmap_name.size() + 1;  // W
    const std::uint64_t xlit_data = strings_off + strings_size;             // A
    if (xlit_data + xlit_size > 0xFFFFFFFFu)
        throw std::ios_base::failure("codeset database " + path + " exceeds 4 GiB");
    h.n_to_w_tab_off = 0;
    h.w_to_n_tab_off = static_cast<std::uint32_t>(1024 * nm);
    h.utf8_to_ext_tab_off = static_cast<std::uint32_t>(1024 * (nm + nw));
    h.xliteration_off = static_cast<std::uint32_t>(1024 * (nm + nw + nu));
    h.wchar_off = static_cast<std::uint32_t>(wchar_off);
    h.codeset_off = static_cast<std::uint32_t>(codeset_off);
    h.charmap_off = static_cast<std::uint32_t>(charmap_off);
    h.codecvt_ext_off = 0;
    h.mb_cur_max = static_cast<unsigned char>(charmap.get_mb_cur_max() & 0xFF);
    const std::uint32_t W = static_cast<std::uint32_t>(strings_off);
    const std::uint32_t A = static_cast<std::uint32_t>(xlit_data);

    issue_diag(803, false, nullptr, "writing %s\n", path.c_str());
    DbWriter out(path);
    out.write_record(h);
    issue_diag(805, false, nullptr, "writing %lu multibyte tables (%lu characters)\n",
               static_cast<unsigned long>(nm), mb_leaves);
    write_tables(out, mb_tabs, 0);
    mb_tabs.clear();
    issue_diag(805, false, nullptr, "writing %lu wchar_t tables (%lu characters)\n",
               static_cast<unsigned long>(nw), w_leaves);
    write_tables(out, w_tabs, W);
    w_tabs.clear();
    issue_diag(805, false, nullptr, "writing %lu UTF-8 tables (%lu characters)\n",
               static_cast<unsigned long>(nu), u_leaves);
    write_tables(out, u_tabs, W);
    u_tabs.clear();
    issue_diag(805, false, nullptr, "writing transliteration table (size %lu)\n",
               static_cast<unsigned long>(nx));
    write_tables(out, xlit_tables, A);

    issue_diag(805, false, nullptr, "writing the UCS table (%lu characters)\n",
               static_cast<unsigned long>(nc));
    {
        const auto& rw = charmap.get_rw_cmap();
        const auto& ucs = charmap.get_ucs4_cmap();
        std::vector<__vx_codecvt_t::wchar_elm_t> chars;
        chars.reserve(mb.size());
        // With every key defined once, both lookups lead back to the
        // character itself.
        if (charmap.keys_unique()) {
            for (std::uint32_t i : mb.entry_order())
                chars.push_back({charmap.entry(i).wc, charmap.entry(i).ucs});
        } else {
            for (const auto& e : mb) {
                wchar_t u = static_cast<wchar_t>(0xFFFFFFFF);  // no UCS-4 value known
                auto name = rw.find(e.second);
                if (name != rw.end()) {
                    auto v = ucs.find(name->second);
                    if (v != ucs.end()) u = v->second;
                }
                chars.push_back({e.second, u});
            }
        }
        out.write_records(chars);
    }
    out.write_narrow(codeset);
    out.write_narrow(cmap_name);
    {
        std::string strings;
        strings.reserve(static_cast<std::size_t>(strings_size));
        for (const auto& e : mb) {
            strings += e.first;
            strings += '\0';
        }
        out.write_raw(strings.data(), strings.size());
    }

    issue_diag(805, false, nullptr, "writing transliteration data (size %lu)\n",
               static_cast<unsigned long>(xlit_map.size()));
    {
        std::string data;
        data.reserve(static_cast<std::size_t>(xlit_size));
        for (const auto& e : xlit_map) {
            for (const auto& s : e.second) {
                data += s;
                data += '\0';
            }
            data += '\0';
        }
        out.write_raw(data.data(), data.size());
    }
    out.commit();
    xlit_tables.clear();
    xlit_data_off.clear();
}
