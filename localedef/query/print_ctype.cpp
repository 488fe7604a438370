// LC_CTYPE printers of the query mode: class lists, case maps and the whole
// category, from the wide tables of the mapped database.
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "localedef/charmap/charmap.h"
#include "format/records.h"
#include "localedef/query/print_ctype.h"
#include "localedef/query/query.h"
#include "localedef/query/source_read.h"
#include "localedef/scanner/diag.h"

namespace {

struct class_name_t {
    unsigned bit;
    const char* name;
};
const class_name_t class_names[] = {
    {__vx_class_space, "space"},   {__vx_class_print, "print"}, {__vx_class_cntrl, "cntrl"},
    {__vx_class_upper, "upper"},   {__vx_class_lower, "lower"}, {__vx_class_alpha, "alpha"},
    {__vx_class_digit, "digit"},   {__vx_class_punct, "punct"}, {__vx_class_xdigit, "xdigit"},
    {__vx_class_graph, "graph"},
};

// Only an exact match counts, so a wider mask such as any_bit gives null, which print_class takes
// as a request to count without printing.
const char* class_keyword(unsigned bit) {
    for (const class_name_t& c : class_names)
        if (c.bit == bit) return c.name;
    return nullptr;
}

// Everything above graph: bits no class keyword names.
constexpr unsigned unclassified_bits = ~__vx_class_all;
// Matches each entry whose mask is not zero.
constexpr unsigned any_bit = 0xFFFFFFFFu;

// Data offsets of the header count from the end of the header.
constexpr uint64_t data_start = sizeof(__vx_ctype_t);

// The wide class table, checked against the file (null when empty).
const __vx_mask_elm* mask_table(const QueryContext& q) {
    const __vx_ctype_t* st = q.ctype_st;
    // No database and an empty table look alike to print_class: it prints the keyword, if there is
    // one, without characters and returns 0.
    if (!st || st->wmask_s == 0) return nullptr;
    return q.ctype_db.area.array<__vx_mask_elm>(data_start + st->wmask_off, st->wmask_s,
                                                "class table");
}

// A case table of `count` pairs at data offset `off`, checked.
template <class Elm>
const Elm* pair_table(const QueryContext& q, uint32_t off, uint32_t count) {
    // An empty map has nothing to check, whatever its offset; print_pairs then gets null with n 0
    // and reads nothing.
    if (count == 0) return nullptr;
    return q.ctype_db.area.array<Elm>(data_start + off, count, "case table");
}

// wtoupper_s / wtolower_s come from differences of offsets; a smaller
// later offset would wrap, which the range check then rejects.
template <class Elm>
int print_pairs(QueryContext& q, const Elm* tab, uint32_t n) {
    Charmap* charmap = category_charmap(q, LC_CTYPE);
    std::string line;
    for (uint32_t i = 0; i < n; ++i) {
        // Both layouts are {first member, second member} in print order.
        const wchar_t* members = reinterpret_cast<const wchar_t*>(&tab[i]);
        line += '(';
        append_wide_char(q, line, members[0], charmap);
        line += ',';
        append_wide_char(q, line, members[1], charmap);
        line += ')';
        if (i + 1 != n) line += (!q.opt_equals && line.size() > 49) ? ";\\" : ";";
        if (!q.opt_equals && line.size() > 50) {
            line += '\n';
            write_text(line);
        } else if (q.opt_equals) {
            write_if_full(line);
        }
    }
    write_text(line);
    return static_cast<int>(n);
}

// "# ctype data:": the header's names and offsets (-h).
void print_ctype_header(const QueryContext& q) {
    const __vx_ctype_t& st = *q.ctype_st;
    const char* codeset = q.ctype_db.area.string(data_start + st.codeset_off, "codeset").data();
    const char* charmap = q.ctype_db.area.string(data_start + st.charmap_off, "charmap").data();
    std::printf(
        "# ctype data:\n#   codeset: \"%s\"\n#   charmap: \"%s\"\n#   codeset_off: %u"
        "\n#   charmap_off: %u\n#   wmask_s: %u\n#   wtoupper_off: %u\n#   wtolower_off: %u"
        "\n#   wmask_off: %u\n#   ctype_ext_off: %u\n#   mb_cur_max: %u\n",
        codeset, charmap, st.codeset_off, st.charmap_off, st.wmask_s, st.wtoupper_off,
        st.wtolower_off, st.wmask_off, st.ctype_ext_off, static_cast<unsigned>(st.mb_cur_max));
}

// The characters of a class.
int class_count(const ctype_values_t& v, unsigned bit) {
    // Needed for the source form, where print_class does not run for the named classes and so
    // returns no counts.
    int n = 0;
    for (const auto& e : v.classes) n += (e.mask & bit) != 0;
    return n;
}

}  // namespace

// With a charmap the character's symbolic name is used. A character the map lacks is reported as
// 708 and then written by append_char, as all are without a map, so it still appears in the
// output.
void append_wide_char(const QueryContext& q, std::string& out, wchar_t wc, Charmap* charmap) {
    if (charmap) {
        const auto& names = charmap->get_rw_cmap();
        auto it = names.find(wc);
        if (it != names.end()) {
            out += it->second;
            return;
        }
        issue_diag(708, false, nullptr, "wide character L'\\%x' not found in character map\n",
                   static_cast<unsigned>(wc));
    }
    append_char(q, out, static_cast<unsigned>(wc));
}

std::string format_wide_char(const QueryContext& q, wchar_t wc, Charmap* charmap) {
    std::string out;
    append_wide_char(q, out, wc, charmap);
    return out;
}

// name is null when the caller prints the category line itself. A bit with a keyword is listed and
// counted, any other mask only counted; a character with several of the wanted bits counts once.
int print_class(QueryContext& q, const char* name, int bit) {
    if (name) print_category_line(q, name, false);
    // Undoes the caller's cast to int: any_bit arrives as -1 and becomes 0xffffffff again.
    const unsigned want = static_cast<unsigned>(bit);
    const char* keyword = class_keyword(want);
    if (keyword) print_keyword_name(q, keyword);

    int count = 0;
    if (const __vx_mask_elm* tab = mask_table(q)) {
        const uint32_t n = q.ctype_st->wmask_s;
        // The charmap is fetched only for a listing, as counting needs no names.
        Charmap* charmap = keyword ? category_charmap(q, LC_CTYPE) : nullptr;
        std::string out;
        for (uint32_t i = 0; i < n; ++i) {
            if (!(tab[i].mask & want)) continue;
            ++count;
            if (!keyword) continue;
            append_wide_char(q, out, tab[i].ch, charmap);
            if (i + 1 != n) out += ';';
            write_if_full(out);
        }
        write_text(out);
    }
    // Ends the keyword line even when the class has no characters.
    if (keyword) std::fputc('\n', stdout);
    return count;
}

int print_case_map(QueryContext& q, const char* name, int flag) {
    if (flag) print_category_line(q, "LC_CTYPE", false);
    print_keyword_name(q, name);
    int n = 0;
    if (const __vx_ctype_t* st = q.ctype_st) {
        // Any other name selects the lower table.
        const bool upper = name && std::strcmp(name, "toupper") == 0;
        if (upper) {
            uint32_t count = st->wtoupper_s();
            n = print_pairs(q, pair_table<__vx_upper_elm>(q, st->wtoupper_off, count), count);
        } else {
            uint32_t count = st->wtolower_s();
            n = print_pairs(q, pair_table<__vx_lower_elm>(q, st->wtolower_off, count), count);
        }
    }
    std::fputc('\n', stdout);
    return n;
}

void print_ctype(QueryContext& q, const char* name) {
    print_category_line(q, name, false);
    // The header dump and the closing statistics go together: both need the database and -h.
    const bool stats = q.ctype_st && q.opt_charmaps;
    if (stats) print_ctype_header(q);

    // The order of the listing without the source form, and of the statistics. Each bit must be in
    // class_names, since class_keyword's result is printed as a string, and the length must match
    // counts and the loops below.
    const unsigned order[] = {__vx_class_upper, __vx_class_lower, __vx_class_space,
                              __vx_class_print, __vx_class_cntrl, __vx_class_alpha,
                              __vx_class_digit, __vx_class_punct, __vx_class_graph,
                              __vx_class_xdigit};
    int counts[10];
    int toupper_pairs = 0, tolower_pairs = 0;
    // The source form names characters through the codeset database.
    if (source_form(q) && q.ctype_st && q.codecvt_st) {
        // The category is read into v once and written from there. The counts come from v too,
        // because this branch bypasses print_case_map and the listing calls of print_class.
        ctype_values_t v;
        read_ctype_values(q, v);
        std::string out;
        write_ctype_source(out, v, codeset_charset_t(q, category_charmap(q, LC_CTYPE)),
                           write_if_full);
        write_text(out);
        for (int i = 0; i < 10; ++i) counts[i] = class_count(v, order[i]);
        toupper_pairs = static_cast<int>(v.toupper.size());
        tolower_pairs = static_cast<int>(v.tolower.size());
    } else {
        // Here the calls that print also return the counts; the null name and the flag 0 keep the
        // category line from being repeated.
        for (int i = 0; i < 10; ++i)
            counts[i] = print_class(q, nullptr, static_cast<int>(order[i]));
        toupper_pairs = print_case_map(q, "toupper", 0);
        tolower_pairs = print_case_map(q, "tolower", 0);
    }
    // Neither mask has a keyword, so these two calls print nothing and serve both branches above.
    // The first counts characters with any bit set, the second those with a bit outside
    // __vx_class_all.
    const int total = print_class(q, nullptr, static_cast<int>(any_bit));
    const int unclassified = print_class(q, nullptr, static_cast<int>(unclassified_bits));

    if (stats) {
        std::printf("\n# ctype stats:\n#   total characters: %d", total);
        for (int i = 0; i < 10; ++i)
            std::printf("\n#   %s characters: %d", class_keyword(order[i]), counts[i]);
        std::printf("\n#   unclassified: %d\n#   tolower pairs: %d\n#   toupper pairs: %d\n",
                    unclassified, tolower_pairs, toupper_pairs);
    }
    print_category_line(q, name, true);
}
