// LC_COLLATE printer of the query mode: the mapped collation database
// written back as an LC_COLLATE section (collating elements, order_start,
// one weight line per element and character, UNDEFINED, order_end).
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "localedef/charmap/charmap.h"
#include "format/records.h"
#include "localedef/query/print_collate.h"
#include "localedef/query/print_ctype.h"
#include "localedef/query/query.h"
#include "localedef/query/source_read.h"
#include "localedef/scanner/diag.h"

namespace {

// Ceiling for the encoding length when no codeset information of the same
// code set is loaded; real encodings are far shorter.
constexpr unsigned fallback_longest_encoding = 16;

// Printed collating-element name -> element index.
using element_names = std::map<std::string, unsigned>;

// The symbolic name of the character encoded by `bytes`, if any.
std::optional<std::string_view> char_name(const Charmap& charmap, const std::string& bytes) {
    auto mb = charmap.get_mb_cmap().find(bytes);
    if (mb == charmap.get_mb_cmap().end()) return std::nullopt;
    auto name = charmap.get_rw_cmap().find(mb->second);
    if (name == charmap.get_rw_cmap().end()) return std::nullopt;
    return name->second;
}

const char* order_type_name(unsigned type) {
    switch (type) {
    case 0: return "forward";
    case 1: return "backward";
    case 2: return "forward,position";
    case 3: return "backward,position";
    }
    issue_diag(502, true, nullptr, "invalid order type found in collate definition\n");
    return nullptr;  // not reached: an error throws
}

// One print_collate call over a loaded collation database: checked reads
// of its tables and the guards of the two trie walks.
class collate_printer_t {
public:
    explicit collate_printer_t(QueryContext& q)
        : q(q),
          st(*q.collate_st),
          db(q.collate_db),
          longest_encoding(find_longest_encoding()),
          element_walk(st.largest_ce * longest_encoding),
          char_walk(longest_encoding) {}

    void print_header() const;
    void print_elements(unsigned table, std::string& prefix, element_names& names);
    void print_order_start() const;
    void print_element_lines(const element_names& names) const;
    void print_chars(std::string& prefix, unsigned depth, unsigned table);
    void print_undefined() const;

private:
    // File offset of data offset `off`.
    static uint64_t data_at(uint64_t off) { return sizeof(__vx_collate_t) + off; }

    // Word i of the index array at data offset `off`.
    uint32_t index_word(uint32_t off, uint32_t i) const {
        return *db.area.array<uint32_t>(data_at(off) + uint64_t(i) * 4, 1, "index array");
    }

    // Byte i of the byte array at data offset `off`.
    unsigned byte_at(uint32_t off, uint32_t i) const {
        return db.area.byte(data_at(off) + i, "byte array");
    }

    // `count` stored words of a table whose word position comes from the
    // index array at `idx_off`, in the area at `area_off`.
    const uint32_t* stored_table(uint32_t area_off, uint32_t idx_off, uint32_t t,
                                 uint32_t count) const {
        const uint64_t at = data_at(area_off) + uint64_t(index_word(idx_off, t)) * 4;
        return db.area.array<uint32_t>(at, count, "table");
    }

    // Element `e` with all its order and weight words inside the file.
    const uint32_t* element_at(uint32_t e) const {
        const uint64_t at = data_at(st.coll_off) + uint64_t(e) * st.elm_size;
        const uint64_t words = 1 + uint64_t(st.num_weights) * st.longest_weight;
        return db.area.array<uint32_t>(at, words, "element");
    }

    std::string name_at(const loaded_db_t& file, uint64_t header, uint32_t off) const {
        return std::string(file.area.string(header + off, "codeset"));
    }

    // The longest encoding of the collation's code set, taken from a loaded
    // database of the same code set.
    unsigned find_longest_encoding() const {
        const std::string own = name_at(db, sizeof(__vx_collate_t), st.codeset_off);
        if (q.codecvt_st &&
            name_at(q.codecvt_db, sizeof(__vx_codecvt_t), q.codecvt_st->codeset_off) == own)
            return q.codecvt_st->mb_cur_max ? q.codecvt_st->mb_cur_max : 1;
        if (q.ctype_st && name_at(q.ctype_db, sizeof(__vx_ctype_t), q.ctype_st->codeset_off) == own)
            return q.ctype_st->mb_cur_max ? q.ctype_st->mb_cur_max : 1;
        return fallback_longest_encoding;
    }

    // The weight line of element `e`: its weights, level after level.
    void print_weights(uint32_t e) const;
    // "collating-element <VX_CE_n> from "..."" for the bytes `s`.
    void print_element_definition(const char* name, const std::string& s, Charmap* charmap) const;

    QueryContext& q;
    const __vx_collate_t& st;
    const loaded_db_t& db;
    unsigned longest_encoding = fallback_longest_encoding;
    vxformat::table_walk_t element_walk;  // narrow element tables walked
    vxformat::table_walk_t char_walk;     // narrow character tables walked
};

void collate_printer_t::print_weights(uint32_t e) const {
    const uint32_t* element = element_at(e);
    std::string out;
    const uint32_t* w = element + 1;  // past the order word
    for (unsigned level = 0; level < st.num_weights; ++level) {
        for (unsigned k = 0; k < st.longest_weight; ++k, ++w) {
            if (*w == __vx_tab_invalid) continue;  // padding
            if (*w == 0)
                out += "IGNORE";
            else
                append_char(q, out, *w);
            out += ';';
        }
    }
    out += '\n';
    std::fputs(out.c_str(), stdout);
}

void collate_printer_t::print_header() const {
    const std::string codeset = name_at(db, sizeof(__vx_collate_t), st.codeset_off);
    const std::string charmap(db.area.string(sizeof(__vx_collate_t) + st.charmap_off, "charmap"));
    std::printf("# collate data:\n#   codeset: \"%s\"\n#   charmap: \"%s\"\n"
                "#   codeset_off: %u\n#   charmap_off: %u\n#   elm_size: %u\n"
                "#   num_elms: %u\n#   num_wchars: %u\n#   longest_weight: %u\n"
                "#   num_weights: %u\n#   largest_ce: %u\n",
                codeset.c_str(), charmap.c_str(), st.codeset_off, st.charmap_off, st.elm_size,
                st.num_elms, st.num_wchars, unsigned(st.longest_weight),
                unsigned(st.num_weights), unsigned(st.largest_ce));
}

void collate_printer_t::print_element_definition(const char* name, const std::string& s,
                                                 Charmap* charmap) const {
    std::string line = "collating-element ";
    line += name;
    line += " from \"";
    if (charmap) {
        // Each character is the shortest run of bytes that is an encoding;
        // bytes that never complete one are dropped.
        size_t start = 0, len = 1;
        while (start + len <= s.size()) {
            const std::string piece = s.substr(start, len);
            if (!charmap->get_mb_cmap().count(piece)) {
                ++len;
                continue;
            }
            if (auto n = char_name(*charmap, piece)) line += *n;
            start += len;
            len = 1;
        }
    } else {
        line += s;
    }
    line += "\"\n";
    std::fputs(line.c_str(), stdout);
}

void collate_printer_t::print_elements(unsigned table, std::string& prefix,
                                       element_names& names) {
    const unsigned first = byte_at(st.n_ce_tab_first_off, table);
    const unsigned last = byte_at(st.n_ce_tab_last_off, table);
    const uint32_t count = last >= first ? last - first + 1 : 0;
    const uint32_t* tab = stored_table(st.n_ce_tab_off, st.n_ce_tab_idx_off, table, count);
    element_walk.enter(db.area, table, unsigned(prefix.size()) + 1);

    Charmap* charmap = category_charmap(q, LC_COLLATE);
    for (unsigned b = first; b <= last; ++b) {
        const uint32_t e = tab[b - first];
        if (e == __vx_tab_invalid) continue;
        // Entry 0x00 marked: the element whose expansion leads here.
        const bool ends = b == 0 && !prefix.empty() && !(e & __vx_tab_continue) &&
                          (e & __vx_tab_ends);
        std::string s = ends ? prefix : prefix + static_cast<char>(b);
        if (e & __vx_tab_continue) {
            print_elements(e & ~__vx_tab_continue, s, names);
            continue;
        }
        char name[32];
        std::snprintf(name, sizeof name, "<VX_CE_%u>", q.element_counter++);
        names.emplace(name, ends ? e & ~__vx_tab_ends : e);
        print_element_definition(name, s, charmap);
    }
}

void collate_printer_t::print_order_start() const {
    std::fputs("\norder_start ", stdout);
    for (unsigned i = 0; i < st.num_weights; ++i) {
        if (i) std::fputc(';', stdout);
        std::fputs(order_type_name(st.weight_type[i]), stdout);
    }
    std::fputc('\n', stdout);
}

void collate_printer_t::print_element_lines(const element_names& names) const {
    for (const auto& [name, e] : names) {
        std::printf("%s  ", name.c_str());
        print_weights(e);
    }
}

void collate_printer_t::print_chars(std::string& prefix, unsigned depth, unsigned table) {
    if (st.num_elms <= 1) return;
    const unsigned first = byte_at(st.n_tab_first_off, table);
    const uint32_t* tab = stored_table(st.n_tab_off, st.n_tab_idx_off, table, 256 - first);
    char_walk.enter(db.area, table, depth + 1);

    Charmap* charmap = category_charmap(q, LC_COLLATE);
    for (unsigned b = first; b < 256; ++b) {
        const uint32_t e = tab[b - first];
        if (e == __vx_tab_invalid) continue;
        const bool ends = b == 0 && depth > 0 && !(e & __vx_tab_continue) && (e & __vx_tab_ends);
        std::string s = ends ? prefix : prefix + static_cast<char>(b);
        if (e & __vx_tab_continue) {
            print_chars(s, depth + 1, e & ~__vx_tab_continue);
            continue;
        }
        std::string line;
        if (charmap) {
            if (auto n = char_name(*charmap, s)) line = *n;
        } else {
            for (size_t i = 0; i < s.size(); ++i) {
                if (i) line += ';';
                line += "\\d" + std::to_string(static_cast<unsigned char>(s[i]));
            }
        }
        line += "  ";
        std::fputs(line.c_str(), stdout);
        print_weights(ends ? e & ~__vx_tab_ends : e);
    }
}

void collate_printer_t::print_undefined() const {
    if (st.undefined_optimization != 1) return;
    std::fputs("UNDEFINED ", stdout);
    print_weights(st.undefined_elm_idx);
}

}  // namespace

void print_collate(QueryContext& q, const char* operand) {
    print_category_line(q, operand, false);
    if (q.collate_st && source_form(q) && q.codecvt_st) {
        // The source form names characters through the codeset database.
        collate_printer_t printer(q);
        if (q.opt_charmaps) printer.print_header();
        collate_values_t v;
        read_collate_values(q, v);
        std::string out;
        write_collate_source(out, v, codeset_charset_t(q, category_charmap(q, LC_COLLATE)),
                             write_if_full);
        write_text(out);
    } else if (q.collate_st) {
        collate_printer_t printer(q);
        if (q.opt_charmaps) printer.print_header();

        element_names names;
        if (q.collate_st->largest_ce > 1) {
            std::string prefix;
            printer.print_elements(0, prefix, names);
        }
        printer.print_order_start();
        printer.print_element_lines(names);

        std::string prefix;
        printer.print_chars(prefix, 0, 0);
        printer.print_undefined();
        std::fputs("\norder_end\n", stdout);
    }
    print_category_line(q, operand, true);
}
