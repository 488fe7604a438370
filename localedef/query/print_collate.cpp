// LC_COLLATE printer of the query mode: the mapped collation database
// written back as an LC_COLLATE section (collating elements, order_start,
// one weight line per element and character, UNDEFINED, order_end).
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "localedef/charmap/charmap.h"
#include "localedef/def/db_records.h"
#include "localedef/query/print_collate.h"
#include "localedef/query/print_ctype.h"
#include "localedef/query/query.h"
#include "localedef/scanner/diag.h"

namespace {

uintptr_t data_addr(uint32_t off) {
    return reinterpret_cast<uintptr_t>(query_context().collate_st->data()) + off;
}

// Word i of the index array at data offset `off`.
uint32_t index_word(uint32_t off, uint32_t i) {
    auto p = reinterpret_cast<const uint32_t*>(data_addr(off) + uintptr_t(i) * 4);
    return *db_array(query_context().collate_db, p, 1);
}

// Byte i of the byte array at data offset `off`.
unsigned byte_at(uint32_t off, uint32_t i) {
    auto p = reinterpret_cast<const unsigned char*>(data_addr(off) + i);
    return *static_cast<const unsigned char*>(db_range(query_context().collate_db, p, 1));
}

// `count` stored words of a table whose word position comes from the index
// array at `idx_off`, in the area at `area_off`.
const uint32_t* stored_table(uint32_t area_off, uint32_t idx_off, uint32_t t, uint32_t count) {
    uintptr_t p = data_addr(area_off) + uintptr_t(index_word(idx_off, t)) * 4;
    return db_array(query_context().collate_db, reinterpret_cast<const uint32_t*>(p), count);
}

// Element `e` with all its order and weight words inside the file.
const uint32_t* element_at(uint32_t e) {
    uintptr_t p = data_addr(query_context().collate_st->coll_off) +
                  uintptr_t(e) * query_context().collate_st->elm_size;
    size_t words = 1 + size_t(query_context().collate_st->num_weights) *
                           query_context().collate_st->longest_weight;
    return db_array(query_context().collate_db, reinterpret_cast<const uint32_t*>(p), words);
}

void print_element_weights(uint32_t e) {
    print_weights(element_at(e), query_context().collate_st->num_weights,
                  query_context().collate_st->longest_weight);
}

// The longest encoding of the collation's code set, taken from a loaded
// database of the same code set.
unsigned longest_encoding() {
    const char* own =
        db_string(query_context().collate_db, query_context().collate_st->codeset_name());
    if (query_context().codecvt_st &&
        std::strcmp(
            db_string(query_context().codecvt_db, query_context().codecvt_st->codeset_name()),
            own) == 0)
        return query_context().codecvt_st->mb_cur_max ? query_context().codecvt_st->mb_cur_max : 1;
    if (query_context().ctype_st &&
        std::strcmp(db_string(query_context().ctype_db, query_context().ctype_st->codeset_name()),
                    own) == 0)
        return query_context().ctype_st->mb_cur_max ? query_context().ctype_st->mb_cur_max : 1;
    return fallback_longest_encoding;
}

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

}  // namespace

void print_weights(const uint32_t* element, unsigned num_weights, unsigned longest_weight) {
    std::string out;
    const uint32_t* w = element + 1;  // past the order word
    for (unsigned level = 0; level < num_weights; ++level) {
        for (unsigned k = 0; k < longest_weight; ++k, ++w) {
            if (*w == __vx_tab_invalid) continue;  // padding
            if (*w == 0)
                out += "IGNORE";
            else
                append_char(out, *w);
            out += ';';
        }
    }
    out += '\n';
    std::fputs(out.c_str(), stdout);
}

void print_collate_elements(unsigned table, std::string& prefix, element_names& names) {
    const unsigned first = byte_at(query_context().collate_st->n_ce_tab_first_off, table);
    const unsigned last = byte_at(query_context().collate_st->n_ce_tab_last_off, table);
    const uint32_t count = last >= first ? last - first + 1 : 0;
    const uint32_t* tab = stored_table(query_context().collate_st->n_ce_tab_off,
                                       query_context().collate_st->n_ce_tab_idx_off, table, count);
    const unsigned max_depth =
        query_context().collate_st->largest_ce * query_context().walk_state.longest_encoding;
    check_table_visit(query_context().walk_state.seen_elements, table, unsigned(prefix.size()) + 1,
                      max_depth);

    Charmap* charmap = category_charmap(LC_COLLATE);
    for (unsigned b = first; b <= last; ++b) {
        const uint32_t e = tab[b - first];
        if (e == __vx_tab_invalid) continue;
        std::string s = prefix + static_cast<char>(b);
        if (e & __vx_tab_continue) {
            print_collate_elements(e & ~__vx_tab_continue, s, names);
            continue;
        }
        char name[32];
        std::snprintf(name, sizeof name, "<VX_CE_%u>", query_context().element_counter++);
        names.emplace(name, e);
        std::string line = "collating-element ";
        line += name;
        line += " from \"";
        if (charmap) {
            // Each character is the shortest run of bytes that is an
            // encoding; bytes that never complete one are dropped.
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
}

void print_collate_chars(std::string& prefix, unsigned depth, unsigned table) {
    if (query_context().collate_st->num_elms <= 1) return;
    const unsigned first = byte_at(query_context().collate_st->n_tab_first_off, table);
    const uint32_t* tab =
        stored_table(query_context().collate_st->n_tab_off,
                     query_context().collate_st->n_tab_idx_off, table, 256 - first);
    check_table_visit(query_context().walk_state.seen_chars, table, depth + 1,
                      query_context().walk_state.longest_encoding);

    Charmap* charmap = category_charmap(LC_COLLATE);
    for (unsigned b = first; b < 256; ++b) {
        const uint32_t e = tab[b - first];
        if (e == __vx_tab_invalid) continue;
        std::string s = prefix + static_cast<char>(b);
        if (e & __vx_tab_continue) {
            print_collate_chars(s, depth + 1, e & ~__vx_tab_continue);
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
        print_element_weights(e);
    }
}

void print_collate(const char* operand) {
    print_category_line(operand, false);
    if (query_context().collate_st) {
        query_context().walk_state = collate_walk_t();
        query_context().walk_state.longest_encoding = longest_encoding();

        if (query_context().opt_charmaps) {
            const char* codeset =
                db_string(query_context().collate_db, query_context().collate_st->codeset_name());
            const char* charmap =
                db_string(query_context().collate_db, query_context().collate_st->charmap_name());
            std::printf(
                "# collate data:\n#   codeset: \"%s\"\n#   charmap: \"%s\"\n"
                "#   codeset_off: %u\n#   charmap_off: %u\n#   elm_size: %u\n"
                "#   num_elms: %u\n#   num_wchars: %u\n#   longest_weight: %u\n"
                "#   num_weights: %u\n#   largest_ce: %u\n",
                codeset, charmap, query_context().collate_st->codeset_off,
                query_context().collate_st->charmap_off, query_context().collate_st->elm_size,
                query_context().collate_st->num_elms, query_context().collate_st->num_wchars,
                unsigned(query_context().collate_st->longest_weight),
                unsigned(query_context().collate_st->num_weights),
                unsigned(query_context().collate_st->largest_ce));
        }

        element_names names;
        if (query_context().collate_st->largest_ce > 1) {
            std::string prefix;
            print_collate_elements(0, prefix, names);
        }

        std::fputs("\norder_start ", stdout);
        for (unsigned i = 0; i < query_context().collate_st->num_weights; ++i) {
            if (i) std::fputc(';', stdout);
            std::fputs(order_type_name(query_context().collate_st->weight_type[i]), stdout);
        }
        std::fputc('\n', stdout);

        for (const auto& [name, e] : names) {
            std::printf("%s  ", name.c_str());
            print_element_weights(e);
        }

        std::string prefix;
        print_collate_chars(prefix, 0, 0);

        if (query_context().collate_st->undefined_optimization == 1) {
            std::fputs("UNDEFINED ", stdout);
            print_element_weights(query_context().collate_st->undefined_elm_idx);
        }
        std::fputs("\norder_end\n", stdout);
    }
    print_category_line(operand, true);
}
