// Shared by the LC_COLLATE tests: compiling a source in process, a readable
// dump of the collation description, and an independent encoder of the
// LC_COLLATE layout for byte-for-byte comparisons.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "localedef/compiler/def.h"
#include "localedef/scanner/diag.h"
#include "tests/support/diag_capture.h"
#include "tests/support/test_support.h"

namespace collate_test {

inline std::string fixture(const std::string& name) {
    return std::string(vxtest::source_dir()) + "/tests/fixtures/collate/" + name;
}

// The fixture map `name`, read quietly once and kept.
inline Charmap& read_map_once(std::unique_ptr<Charmap>& cm, const char* name, bool utf8) {
    if (!cm) {
        testing::internal::CaptureStderr();
        cm = std::make_unique<Charmap>("", fixture(name).c_str(), utf8, true, true, true);
        testing::internal::GetCapturedStderr();
    }
    return *cm;
}

// Single-byte: U+0000-U+007F and U+00C0-U+00C5 (<U00C0> .. <U00C5>).
inline Charmap& latin_map() {
    static std::unique_ptr<Charmap> cm;
    return read_map_once(cm, "ISO-8859-1", false);
}

// UTF-8: the same characters (two bytes above U+007F) and U+3042-U+3044.
inline Charmap& utf8_map() {
    static std::unique_ptr<Charmap> cm;
    return read_map_once(cm, "UTF-8", true);
}

// What compile() gives back: the Def (null when its construction threw),
// whether reading threw, and what was printed.
struct Compilation {
    std::unique_ptr<Def> def;
    std::string err;    // everything printed on stderr
    bool threw = false;
};

// The record of a character (it must have one).
inline const CollateCompiler::collate_info_t& ch(const Compilation& c, wchar_t wc) {
    return c.def->collate.coll_map.at(wc);
}

// One level of weights (an id in the weight pool) as a list.
inline std::vector<std::uint32_t> level(const Compilation& c, std::uint32_t weights,
                                        unsigned i) {
    const auto lw = c.def->collate.weight_pool.level(weights, i);
    return std::vector<std::uint32_t>(lw.w, lw.w + lw.n);
}

// The owner of each element, in index order, by name.
inline std::vector<std::string> element_names(const Compilation& c) {
    std::vector<std::string> names;
    for (const auto& o : c.def->collate.element_owners) {
        std::string name;
        if (o.is_char) name = c.def->reader.charmap.get_rw_cmap().at(o.wc);
        for (const auto& [n, ce] : c.def->collate.ce_map)
            if (&ce == o.ce) name = n;
        names.push_back(name);
    }
    return names;
}

class CollateTest : public vxtest::DiagTest {
protected:

    // Compiles `text` (written to dir/name); other files may be written to
    // `dir` first for copy directives.
    Compilation compile(const std::string& text, Charmap& cm, bool no_position = false,
                     const std::string& name = "src") {
        vxtest::write_file(dir.file(name), text);
        Compilation c;
        const vxtest::StderrOf r = vxtest::stderr_and_error([&] {
            c.def = std::make_unique<Def>(dir.file(name).c_str(), dir.file("out").c_str(), cm,
                                          no_position);
            c.def->process_input();
        });
        c.err = r.err;
        c.threw = r.threw;
        return c;
    }
    Compilation compile(const std::string& text) { return compile(text, latin_map()); }

    // The LC_COLLATE image of a compiled source; `err` gets the diagnostics.
    std::string image(Def& def, std::string* err = nullptr, bool* threw = nullptr) {
        std::string out;
        const vxtest::StderrOf r = vxtest::stderr_and_error([&] { out = def.collate.build_collate_image(); });
        if (err) *err = r.err;
        if (threw) *threw = r.threw;
        return out;
    }

    vxtest::TempDir dir;
};

// The description after reading: one line per item.
inline std::string dump(const CollateCompiler& d) {
    std::ostringstream o;
    o << "top:";
    // A definition moved to the top level shows its weights in braces.
    for (const auto& t : d.top_definitions) {
        o << ' ' << d.entry_text(t, 0);
        if (t.weights == 0) continue;
        o << '{';
        for (std::uint32_t i = 1; i <= t.weights; ++i) o << (i == 1 ? "" : " ") << d.entry_text(t, i);
        o << '}';
    }
    o << '\n';
    for (const auto& s : d.sections) {
        o << "section " << s.name << " [";
        bool first = true;
        for (const auto& t : s.order) {
            o << (first ? "" : " ") << t.name;
            first = false;
        }
        o << "]\n";
        for (const auto& e : s.entries) {
            o << "  " << (d.entry_text(e, 0).empty() ? "?" : d.entry_text(e, 0));
            if (e.weights != 0) {
                o << " :";
                for (std::uint32_t i = 1; i <= e.weights; ++i) o << ' ' << d.entry_text(e, i);
            }
            o << '\n';
        }
    }
    return o.str();
}

// ---- An independent encoder of the LC_COLLATE layout ----------------------

struct ChTab {
    std::uint32_t first;
    std::vector<std::uint32_t> words;  // entries first .. 255
};
struct CeTab {
    std::uint32_t first, last;
    std::vector<std::uint32_t> words;  // entries first .. last
};
struct Image {
    std::vector<CeTab> n_ce, w_ce;
    std::vector<std::vector<std::uint32_t>> elements;  // order word, then the weights
    std::vector<ChTab> n_tabs, w_tabs;
    std::uint32_t undefined_elm_idx = 0;
    std::uint32_t undefined_optimization = 0;
    std::uint8_t longest_weight = 1, num_weights = 1, largest_ce = 1;
    std::vector<std::uint8_t> weight_type;
    std::string codeset, charmap;
};

inline void u32(std::string& s, std::uint32_t v) {
    s.append(reinterpret_cast<const char*>(&v), 4);
}

// Bytes of an element: its index word and every level's weights.
inline std::uint32_t element_size(const Image& im) {
    return 4 + 4u * im.num_weights * im.longest_weight;
}

inline std::uint32_t size_of_ce(const std::vector<CeTab>& t) {
    std::uint32_t n = 0;
    for (auto& x : t) n += 4 * (x.last - x.first + 1);
    return n;
}

inline std::uint32_t size_of_ch(const std::vector<ChTab>& t) {
    std::uint32_t n = 0;
    for (auto& x : t) n += 4 * (256 - x.first);
    return n;
}

// The header words in their order.
namespace header {
enum : unsigned {
    codeset_off, charmap_off, n_ce_tab_off, w_ce_tab_off, coll_off, n_tab_off, n_tab_idx_off,
    n_tab_first_off, w_tab_off, w_tab_idx_off, w_tab_first_off, n_ce_tab_idx_off,
    w_ce_tab_idx_off, n_ce_tab_first_off, w_ce_tab_first_off, n_ce_tab_last_off,
    w_ce_tab_last_off, undefined_elm_idx, elm_size_f, num_elms, num_wchars, reserved,
    undefined_optimization, count
};
}  // namespace header

// The fixed part: the header words (each area follows the one before),
// the three size bytes and the 257 order types.
inline std::string encode_header(const Image& im) {
    using namespace header;
    const std::uint32_t elm_size = element_size(im);
    std::uint32_t hdr[count] = {};
    const std::uint32_t L = im.n_tabs.size(), M = im.w_tabs.size(), N = im.n_ce.size(),
                        O = im.w_ce.size();
    hdr[n_ce_tab_off] = 0;
    hdr[w_ce_tab_off] = size_of_ce(im.n_ce);
    hdr[coll_off] = hdr[w_ce_tab_off] + size_of_ce(im.w_ce);
    hdr[elm_size_f] = elm_size;
    hdr[num_elms] = im.elements.size();
    hdr[n_tab_off] = hdr[coll_off] + elm_size * im.elements.size();
    hdr[w_tab_off] = hdr[n_tab_off] + size_of_ch(im.n_tabs);
    hdr[n_tab_idx_off] = hdr[w_tab_off] + size_of_ch(im.w_tabs);
    hdr[w_tab_idx_off] = hdr[n_tab_idx_off] + 4 * L;
    hdr[n_ce_tab_idx_off] = hdr[w_tab_idx_off] + 4 * M;
    hdr[w_ce_tab_idx_off] = hdr[n_ce_tab_idx_off] + 4 * N;
    hdr[n_tab_first_off] = hdr[w_ce_tab_idx_off] + 4 * O;
    hdr[w_tab_first_off] = hdr[n_tab_first_off] + L;
    hdr[n_ce_tab_first_off] = hdr[w_tab_first_off] + M;
    hdr[w_ce_tab_first_off] = hdr[n_ce_tab_first_off] + N;
    hdr[n_ce_tab_last_off] = hdr[w_ce_tab_first_off] + O;
    hdr[w_ce_tab_last_off] = hdr[n_ce_tab_last_off] + N;
    hdr[codeset_off] = hdr[w_ce_tab_last_off] + O;
    hdr[charmap_off] = hdr[codeset_off] + im.codeset.size() + 1;
    hdr[undefined_elm_idx] = im.undefined_elm_idx;
    hdr[undefined_optimization] = im.undefined_optimization;

    std::string out(reinterpret_cast<const char*>(hdr), sizeof hdr);
    out.push_back(static_cast<char>(im.longest_weight));
    out.push_back(static_cast<char>(im.num_weights));
    out.push_back(static_cast<char>(im.largest_ce));
    std::string types(257, '\0');
    for (std::size_t i = 0; i < im.weight_type.size(); ++i) types[i] = im.weight_type[i];
    out += types;
    EXPECT_EQ(out.size(), 352u);
    return out;
}

// The table words and the elements, in the order of their offsets.
inline void encode_tables(const Image& im, std::string& out) {
    for (auto* t : {&im.n_ce, &im.w_ce})
        for (auto& x : *t) {
            EXPECT_EQ(x.words.size(), x.last - x.first + 1);
            for (auto w : x.words) u32(out, w);
        }
    for (auto& e : im.elements) {
        EXPECT_EQ(e.size() * 4, element_size(im));
        for (auto w : e) u32(out, w);
    }
    for (auto* t : {&im.n_tabs, &im.w_tabs})
        for (auto& x : *t) {
            EXPECT_EQ(x.words.size(), 256 - x.first);
            for (auto w : x.words) u32(out, w);
        }
}

// Where each table starts (in words), then each table's first and last
// bytes, then the two names.
inline void encode_indexes_and_names(const Image& im, std::string& out) {
    for (auto* t : {&im.n_tabs, &im.w_tabs}) {
        std::uint32_t n = 0;
        for (auto& x : *t) {
            u32(out, n);
            n += 256 - x.first;
        }
    }
    for (auto* t : {&im.n_ce, &im.w_ce}) {
        std::uint32_t n = 0;
        for (auto& x : *t) {
            u32(out, n);
            n += x.last - x.first + 1;
        }
    }
    for (auto* t : {&im.n_tabs, &im.w_tabs})
        for (auto& x : *t) out.push_back(static_cast<char>(x.first));
    for (auto* t : {&im.n_ce, &im.w_ce})
        for (auto& x : *t) out.push_back(static_cast<char>(x.first));
    for (auto* t : {&im.n_ce, &im.w_ce})
        for (auto& x : *t) out.push_back(static_cast<char>(x.last));
    out += im.codeset;
    out.push_back('\0');
    out += im.charmap;
    out.push_back('\0');
}

inline std::string encode(const Image& im) {
    std::string out = encode_header(im);
    encode_tables(im, out);
    encode_indexes_and_names(im, out);
    return out;
}

// A character table from its first byte on, given (byte, entry) pairs;
// every other entry is 0xFFFFFFFF.
inline ChTab ch_tab(std::uint32_t first, const std::vector<std::pair<int, std::uint32_t>>& set) {
    ChTab t{first, std::vector<std::uint32_t>(256 - first, 0xFFFFFFFFu)};
    for (auto& [b, v] : set) t.words[b - first] = v;
    return t;
}

// Compares two images word by word first, so a failure names the offset.
inline void expect_same_image(const std::string& got, const std::string& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i + 4 <= got.size(); i += 4) {
        std::uint32_t a, b;
        std::memcpy(&a, got.data() + i, 4);
        std::memcpy(&b, want.data() + i, 4);
        ASSERT_EQ(a, b) << "at file offset " << i;
    }
    EXPECT_EQ(got, want);
}

}  // namespace collate_test
