// LC_MONETARY: the section reader, the sign/symbol patterns and the writer.
#include "localedef/categories/monetary.h"

#include "localedef/categories/text_db.h"
#include "localedef/scanner/diag.h"

namespace {

// money_base::part values.
enum : char { part_none = 0, part_space = 1, part_symbol = 2, part_sign = 3, part_value = 4 };

}  // namespace

// Gives both entries of each number, 0 for the local format and 1 for the international one, the
// value 127. Zero could not mark a missing number, since it has a meaning of its own: sign
// position 0 asks for parentheses. The list holds pointers into `m`, so the loop changes `m`
// itself.
__vx_mon_t MonetaryCompiler::initial_ext() {
    __vx_mon_t m{};
    for (char* p : {m.frac_digits, m.p_cs_precedes, m.p_sep_by_space, m.n_cs_precedes,
                    m.n_sep_by_space, m.p_sign_posn, m.n_sign_posn})
        p[0] = p[1] = 127;
    return m;
}

void MonetaryCompiler::read(SectionReader& in) {
    SectionReader::section_t sec = in.begin_section(Scanner::tok_LC_MONETARY, "LC_MONETARY");
    // Set before the statements are read, so a section without any statement still counts as
    // defined in check_signs() and write().
    defined = true;
    values.read_section(in, sec, &ext, true);
}

// Fills the four bytes of `pattern` in two steps: `sign_posn` and `cs_precedes` give the order of
// sign, symbol and value, then `sep_by_space` decides where a fourth part goes. With sign position
// 1 and the symbol first, the order is 3, 2, 4; separation 0 makes it 3, 2, 4, 0, separation 1
// makes it 3, 2, 1, 4 and separation 2 makes it 3, 1, 2, 4.
void MonetaryCompiler::create_format(char* pattern, char sign_posn, char cs_precedes,
                                     char sep_by_space, bool positive) {
    // Without a sign position the whole pattern is marked as not given, and the sign's text stays
    // as it was read.
    if (sign_posn == 127) {
        for (int i = 0; i < 4; ++i) pattern[i] = 127;
        return;
    }
    // Parentheses replace the sign (check_monetary_signs has said so).
    if (sign_posn == 0) values.text(positive ? "positive_sign" : "negative_sign").narrow = "()";

    const bool cs_first = cs_precedes != 0;
    char p[3];
    auto order = [&](char a, char b, char c) {
        p[0] = a;
        p[1] = b;
        p[2] = c;
    };
    // Position 0 shares the order of position 1: std::money_put writes the first character of a
    // sign at the sign's place and the rest after all other parts, so "()" encloses the amount.
    switch (sign_posn) {
    case 0:
    case 1:
        if (cs_first) order(part_sign, part_symbol, part_value);
        else order(part_sign, part_value, part_symbol);
        break;
    case 2:
        if (cs_first) order(part_symbol, part_value, part_sign);
        else order(part_value, part_symbol, part_sign);
        break;
    // The sign stands directly before the symbol, so with the symbol last it falls between value
    // and symbol: 4, 3, 2.
    case 3:
        if (cs_first) order(part_sign, part_symbol, part_value);
        else order(part_value, part_sign, part_symbol);
        break;
    // The sign stands directly after the symbol. With the symbol last this is the same order as
    // position 2: 4, 2, 3.
    default:  // 4
        if (cs_first) order(part_symbol, part_sign, part_value);
        else order(part_value, part_symbol, part_sign);
        break;
    }

    auto set = [&](char a, char b, char c, char d) {
        pattern[0] = a;
        pattern[1] = b;
        pattern[2] = c;
        pattern[3] = d;
    };
    // With no separation the unused fourth part goes last, which keeps the three others adjacent.
    if (sep_by_space == 0) {
        set(p[0], p[1], p[2], part_none);
    } else if (sep_by_space == 1) {
        // The space goes next to the value, on the symbol's side.
        if (p[0] == part_value) set(part_value, part_space, p[1], p[2]);
        else if (p[2] == part_value) set(p[0], p[1], part_space, part_value);
        else if (p[0] == part_symbol) set(part_symbol, part_space, part_value, p[2]);
        else set(p[0], part_value, part_space, p[2]);
    } else {
        // The space goes between the symbol and the sign.
        if (p[0] == part_value) set(part_value, p[1], part_space, p[2]);
        else if (p[2] == part_value) set(p[0], part_space, p[1], part_value);
        else if (p[0] == part_symbol) set(part_symbol, part_value, part_space, p[2]);
        else set(p[0], part_space, part_value, p[2]);
    }
}

// Has to run before write(): create_format() stores "()" as the narrow sign, and this test would
// then take it for a sign given in the source.
void MonetaryCompiler::check_signs() const {
    if (!defined) return;
    const __vx_mon_t& m = ext;
    // Once per sign, from the source's value: the local pattern's "()" must
    // not count as a sign given for the international one.
    if (!values.text("positive_sign").narrow.empty() &&
        (m.p_sign_posn[0] == 0 || m.p_sign_posn[1] == 0))
        issue_diag(711, false, nullptr, "%s",
                   "invalid combination of positive_sign and p_sign_posn.  Ignoring "
                   "positive_sign");
    if (!values.text("negative_sign").narrow.empty() &&
        (m.n_sign_posn[0] == 0 || m.n_sign_posn[1] == 0))
        issue_diag(711, false, nullptr, "%s",
                   "invalid combination of negative_sign and n_sign_posn.  Ignoring "
                   "negative_sign");
}

void MonetaryCompiler::write(const std::string& dir, const Charmap& charmap) {
    const std::string path = category_db_path(defined, "LC_MONETARY", dir);
    if (path.empty()) return;
    DbWriter out(path);

    __vx_mon_t& m = ext;
    // The patterns may replace a narrow sign, so they come before any offset.
    create_format(m.pos_format[0], m.p_sign_posn[0], m.p_cs_precedes[0], m.p_sep_by_space[0],
                  true);
    create_format(m.neg_format[0], m.n_sign_posn[0], m.n_cs_precedes[0], m.n_sep_by_space[0],
                  false);
    // The international patterns use their own numbers but the same two sign texts, so position 0
    // in either set changes the narrow sign stored for both.
    create_format(m.pos_format[1], m.p_sign_posn[1], m.p_cs_precedes[1], m.p_sep_by_space[1],
                  true);
    create_format(m.neg_format[1], m.n_sign_posn[1], m.n_cs_precedes[1], m.n_sep_by_space[1],
                  false);

    const DbTextLayout punct_data = punct_layout(values, punct);

    // The international symbol's value comes first in the area (its row
    // comes first), its offsets second in the record.
    DbTextLayout ext_data;
    values.add_to(ext_data, vxformat::record_part::own, &m);
    finish_text_area(ext_data, charmap, &m.codeset_off, &m.charmap_off);
    m.reserved = 0;
    m.padding[0] = m.padding[1] = 0;

    issue_diag(805, false, nullptr,
               "%s layout:\n__vx_punct_t {\n    decimal_point_off[] = { %u, %u }\n"
               "    thousand_sep_off[] = { %u, %u }\n    grouping_off = %u\n    ext_off = %u\n}\n"
               "__vx_moneypunct_t {\n    curr_symbol_off[][] = { { %u, %u }, { %u, %u } }\n"
               "    positive_sign_off[] = { %u, %u }\n    negative_sign_off[] = { %u, %u }\n"
               "    codeset_off = %u\n    charmap_off = %u\n}\n",
               "LC_MONETARY", punct.decimal_point_off[0], punct.decimal_point_off[1],
               punct.thousand_sep_off[0], punct.thousand_sep_off[1], punct.grouping_off,
               punct.ext_off, m.curr_symbol_off[0][0], m.curr_symbol_off[0][1],
               m.curr_symbol_off[1][0], m.curr_symbol_off[1][1], m.positive_sign_off[0],
               m.positive_sign_off[1], m.negative_sign_off[0], m.negative_sign_off[1],
               m.codeset_off, m.charmap_off);

    // The records go out after the layout calls that are given them to fill, and each is followed
    // by its own text.
    write_punct(out, punct, punct_data);
    out.write_record(m);
    ext_data.write(out);
    out.commit();
}
