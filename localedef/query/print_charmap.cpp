// --charmap: the codeset database written back as a character map source,
// one line per run of consecutive characters, with table statistics.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "format/records.h"
#include "localedef/query/print_charmap.h"
#include "localedef/query/print_ctype.h"
#include "localedef/query/query.h"
#include "localedef/scanner/diag.h"

namespace {

// Statistics are kept per encoding length; index 0 holds the totals.
constexpr unsigned max_length = 63;

// Indexed by the number of bytes in the encoding. depth_limit never exceeds max_length, so a depth
// within it fits the arrays.
struct charmap_stats_t {
    unsigned chars[max_length + 1] = {};
    unsigned tables[max_length + 1] = {};
    unsigned invalid[max_length + 1] = {};
};

// A run of consecutive bytes of one table whose UCS-4 and internal values
// each stay equal or grow by one.
struct range_t {
    // While this is false the other fields are leftovers of an earlier run and are not read.
    bool open = false;
    unsigned first_byte = 0, last_byte = 0;
    uint32_t first_ucs = 0, last_ucs = 0;
    uint32_t first_internal = 0, last_internal = 0;
};

// Walks the multibyte tables from the root, printing and counting as it goes. It keeps references
// to the header and the database, so both must outlive it.
class charmap_walk_t {
public:
    charmap_walk_t(const __vx_codecvt_t& st, const loaded_db_t& db)
        : st(st), db(db), guard(depth_limit(st)) {}

    // prefix spells the depth - 1 bytes that led to this table. One pass prints and a second
    // descends, so a table's own characters come out before the longer encodings below it.
    void walk(uint32_t table, const std::string& prefix, unsigned depth) {
        const uint32_t* tab = table_at(table);
        guard.enter(db.area, table, depth);
        ++stats.tables[depth];
        ++stats.tables[0];

        range_t r;
        for (unsigned b = 0; b < 256; ++b) {
            uint32_t e = tab[b];
            // Catches invalid entries and links to further tables. Both break the run, since a
            // range line stands for adjacent bytes; the second pass looks at them again.
            if (e >= __vx_tab_continue) {
                write_range(r, prefix);
                continue;
            }
            if (b == 0 && depth > 1 && (e & __vx_tab_ends)) {
                // The character whose encoding is the prefix itself.
                write_prefix_char(character(e & ~__vx_tab_ends), prefix);
                // The encoding is one byte shorter than this depth: with prefix \xe2\x80 in a
                // table at depth 3, the character counts under length 2.
                ++stats.chars[depth - 1];
                ++stats.chars[0];
                continue;
            }
            ++stats.chars[depth];
            ++stats.chars[0];
            const __vx_codecvt_t::wchar_elm_t& c = character(e);
            uint32_t internal = static_cast<uint32_t>(c.internal);
            uint32_t ucs = static_cast<uint32_t>(c.ucs4);
            // Both values must fit: after U+0041, U+0042 at the next byte extends the run if the
            // internal value also stays or steps by one, while U+0050 writes the run out and
            // starts another.
            if (r.open && ((ucs != r.last_ucs && ucs != r.last_ucs + 1) ||
                           (internal != r.last_internal && internal != r.last_internal + 1)))
                write_range(r, prefix);
            if (!r.open) {
                r.open = true;
                r.first_byte = b;
                r.first_ucs = ucs;
                r.first_internal = internal;
            }
            r.last_byte = b;
            r.last_ucs = ucs;
            r.last_internal = internal;
        }
        // A run that reaches byte 0xff has no later entry to close it.
        write_range(r, prefix);

        for (unsigned b = 0; b < 256; ++b) {
            uint32_t e = tab[b];
            if (e == __vx_tab_invalid) {
                ++stats.invalid[depth];
                ++stats.invalid[0];
            } else if (e & __vx_tab_continue) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02x", b);
                walk(e & ~__vx_tab_continue, prefix + hex, depth + 1);
            }
        }
    }

    charmap_stats_t stats;

private:
    static unsigned depth_limit(const __vx_codecvt_t& st) {
        // A header value of 0 gives 1, 4 gives 4, and 100 is cut to 63.
        unsigned longest = st.mb_cur_max;
        unsigned limit = longest < max_length ? longest : max_length;
        return limit == 0 ? 1 : limit;  // the root is always there
    }

    // Table n of the multibyte area, all 256 entries inside the file.
    const uint32_t* table_at(uint32_t n) const {
        // Widened before multiplying, so that a large table number from the file reaches the range
        // check as a large offset instead of wrapping to a small one.
        const uint64_t off = sizeof(__vx_codecvt_t) + uint64_t(st.n_to_w_tab_off) +
                             uint64_t(n) * sizeof(__vx_offset_tab_t);
        return db.area.array<uint32_t>(off, 256, "multibyte table");
    }

    const __vx_codecvt_t::wchar_elm_t& character(uint32_t i) const {
        using elm = __vx_codecvt_t::wchar_elm_t;
        const uint64_t off =
            sizeof(__vx_codecvt_t) + uint64_t(st.wchar_off) + uint64_t(i) * sizeof(elm);
        return *db.area.array<elm>(off, 1, "character table");
    }

    static void write_prefix_char(const __vx_codecvt_t::wchar_elm_t& c, const std::string& enc) {
        const uint32_t ucs = static_cast<uint32_t>(c.ucs4);
        // Pads so that the encoding starts after 28 columns: <U0041> is 7 wide plus 21, an
        // eight-digit name 11 wide plus 17.
        const int w = ucs < 0x10000 ? 4 : 8;
        std::printf("<U%0*X>%*s%s   # L'\\x%02x'\n", w, ucs, w == 4 ? 21 : 17, " ", enc.c_str(),
                    static_cast<uint32_t>(c.internal));
    }

    static void write_range(range_t& r, const std::string& prefix) {
        if (!r.open) return;
        r.open = false;
        const int w1 = r.first_ucs < 0x10000 ? 4 : 8;
        // Gaps end a run, so the byte distance gives the character count: 0x41 to 0x5a is 26.
        const unsigned n = r.last_byte - r.first_byte + 1;
        if (n == 1) {
            std::printf("<U%0*X>%*s%s\\x%02x   # L'\\x%02x'\n", w1, r.first_ucs,
                        w1 == 4 ? 21 : 17, " ", prefix.c_str(), r.first_byte, r.first_internal);
        } else {
            const int w2 = r.last_ucs < 0x10000 ? 4 : 8;
            // The padding ends at 28 columns here too: two four-digit names and the dots take 16,
            // and 24 - 4 - 8 adds 12.
            std::printf("<U%0*X>..<U%0*X>%*s%s\\x%02x   # L'\\x%02x' (%u characters)\n", w1,
                        r.first_ucs, w2, r.last_ucs, (w1 == 4 ? 24 : 20) - w2 - 8, " ",
                        prefix.c_str(), r.first_byte, r.first_internal, n);
        }
    }

    const __vx_codecvt_t& st;
    const loaded_db_t& db;
    vxformat::table_walk_t guard;
};

// Invalid entries as a percentage of 255 per table, rounded down: 128 in one table gives 12800 /
// 255, so 50. tables must not be 0.
unsigned waste(unsigned invalid, unsigned tables) {
    return static_cast<unsigned>(double(invalid) * 100.0 / (double(tables) * 255.0));
}

// "# charmap data:": the header's name and offsets (-h).
void print_charmap_header(const __vx_codecvt_t& st, const loaded_db_t& db) {
    const std::string charmap(
        db.area.string(sizeof(__vx_codecvt_t) + uint64_t(st.charmap_off), "charmap"));
    std::printf("# charmap data:\n#   charmap name: %s\n#   n_to_w_tab_off: %u"
                "\n#   w_to_n_tab_off: %u\n#   utf8_to_ext_tab_off: %u\n#   xliteration_off: %u"
                "\n#   wchar_off: %u\n#   codeset_off: %u\n#   charmap_off: %u"
                "\n#   codecvt_ext_off: %u\n",
                charmap.c_str(), st.n_to_w_tab_off, st.w_to_n_tab_off, st.utf8_to_ext_tab_off,
                st.xliteration_off, st.wchar_off, st.codeset_off, st.charmap_off,
                st.codecvt_ext_off);
}

}  // namespace

void print_charmap(QueryContext& q) {
    if (!q.codecvt_st) return;
    const __vx_codecvt_t& st = *q.codecvt_st;
    const std::string codeset(
        q.codecvt_db.area.string(sizeof(__vx_codecvt_t) + uint64_t(st.codeset_off), "codeset"));
    std::printf(
        "<escape_char>   \\\n<comment_char>  #\n<code_set_name> %s\n<mb_cur_max>    %u"
        "\nCHARMAP\n",
        codeset.c_str(), static_cast<unsigned>(st.mb_cur_max));
    if (q.opt_charmaps) print_charmap_header(st, q.codecvt_db);

    charmap_walk_t w(st, q.codecvt_db);
    w.walk(0, "", 1);
    std::fputs("END CHARMAP\n", stdout);

    const charmap_stats_t& s = w.stats;
    std::fputs("\n# charmap stats:", stdout);
    for (unsigned len = 1; len <= max_length; ++len) {
        // Also keeps waste from dividing by zero: a length with characters has a table, as a
        // prefix character is counted at the depth of its parent table.
        if (!s.chars[len] && !s.tables[len]) continue;
        std::printf("\n#   %u byte characters: %u (%u tables, %u%% waste)", len, s.chars[len],
                    s.tables[len], waste(s.invalid[len], s.tables[len]));
    }
    std::printf("\n#   total characters:  %u (%u tables, %u%% waste)\n", s.chars[0], s.tables[0],
                waste(s.invalid[0], s.tables[0]));
}
