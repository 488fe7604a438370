// LC_MONETARY: the section reader, the sign/symbol patterns and the writer.
#include <cerrno>
#include <cstdlib>

#include "localedef/def/db_writer.h"
#include "localedef/def/def.h"
#include "localedef/scanner/diag.h"

namespace {

// money_base::part values.
enum : char { part_none = 0, part_space = 1, part_symbol = 2, part_sign = 3, part_value = 4 };

}  // namespace

__vx_mon_t Def::initial_mon_ext() {
    __vx_mon_t m{};
    for (char* p : {m.frac_digits, m.p_cs_precedes, m.p_sep_by_space, m.n_cs_precedes,
                    m.n_sep_by_space, m.p_sign_posn, m.n_sign_posn})
        p[0] = p[1] = 127;
    return m;
}

char Def::monetary_number(long max) {
    next_token();
    // An end of line or of input is a missing value, shown as empty.
    const bool no_value =
        cur_tok.token == Scanner::tok_nl || cur_tok.token == Scanner::tok_end_tokens;
    const std::string text = no_value ? std::string() : cur_tok.name;
    long value = 0;
    bool ok = false;
    if (!text.empty()) {
        const char* begin = text.c_str();
        char* end = nullptr;
        errno = 0;
        value = std::strtol(begin, &end, 10);
        ok = errno == 0 && end != begin && *end == '\0' &&
             static_cast<std::size_t>(end - begin) == text.size() && value >= -1 && value <= max;
    }
    if (!ok)
        issue_diag(399, true, &cur_tok, "expected integer in [0, %li], got: %s\n", max,
                   text.c_str());
    return value == -1 ? char(127) : static_cast<char>(value);
}

void Def::process_monetary() {
    section_t sec = begin_section(Scanner::tok_LC_MONETARY, "LC_MONETARY");
    __vx_mon_t& m = mon_ext;
    while (cur_tok.token != sec.keyword) {
        switch (cur_tok.token) {
        case Scanner::tok_int_curr_symbol:
            read_text_value(mon_int_curr_symbol, mon_wint_curr_symbol);
            break;
        case Scanner::tok_currency_symbol:
            read_text_value(mon_currency_symbol, mon_wcurrency_symbol);
            break;
        case Scanner::tok_mon_decimal_point:
            read_text_value(mon_decimal_point, mon_wdecimal_point);
            break;
        case Scanner::tok_mon_thousands_sep:
            read_text_value(mon_thousands_sep, mon_wthousands_sep);
            break;
        case Scanner::tok_positive_sign:
            read_text_value(mon_positive_sign, mon_wpositive_sign);
            break;
        case Scanner::tok_negative_sign:
            read_text_value(mon_negative_sign, mon_wnegative_sign);
            break;
        case Scanner::tok_mon_grouping:
            mon_grouping = read_grouping(sec);
            break;
        case Scanner::tok_frac_digits: m.frac_digits[0] = monetary_number(127); break;
        case Scanner::tok_int_frac_digits: m.frac_digits[1] = monetary_number(127); break;
        case Scanner::tok_p_cs_precedes: m.p_cs_precedes[0] = monetary_number(1); break;
        case Scanner::tok_int_p_cs_precedes: m.p_cs_precedes[1] = monetary_number(1); break;
        case Scanner::tok_n_cs_precedes: m.n_cs_precedes[0] = monetary_number(1); break;
        case Scanner::tok_int_n_cs_precedes: m.n_cs_precedes[1] = monetary_number(1); break;
        case Scanner::tok_p_sep_by_space: m.p_sep_by_space[0] = monetary_number(2); break;
        case Scanner::tok_int_p_sep_by_space: m.p_sep_by_space[1] = monetary_number(2); break;
        case Scanner::tok_n_sep_by_space: m.n_sep_by_space[0] = monetary_number(2); break;
        case Scanner::tok_int_n_sep_by_space: m.n_sep_by_space[1] = monetary_number(2); break;
        case Scanner::tok_p_sign_posn: m.p_sign_posn[0] = monetary_number(4); break;
        case Scanner::tok_int_p_sign_posn: m.p_sign_posn[1] = monetary_number(4); break;
        case Scanner::tok_n_sign_posn: m.n_sign_posn[0] = monetary_number(4); break;
        case Scanner::tok_int_n_sign_posn: m.n_sign_posn[1] = monetary_number(4); break;
        default:
            if (section_protocol(sec)) return;
            break;
        }
        // A number statement that met the end of input leaves nothing to read.
        if (cur_tok.token == Scanner::tok_end_tokens) section_eof(sec);
        next_token();
    }
}

void Def::create_format(char* pattern, char sign_posn, char cs_precedes, char sep_by_space,
                        bool positive) {
    if (sign_posn == 127) {
        for (int i = 0; i < 4; ++i) pattern[i] = 127;
        return;
    }
    // Parentheses replace the sign (check_monetary_signs has said so).
    if (sign_posn == 0) (positive ? mon_positive_sign : mon_negative_sign) = "()";

    const bool cs_first = cs_precedes != 0;
    char p[3];
    auto order = [&](char a, char b, char c) {
        p[0] = a;
        p[1] = b;
        p[2] = c;
    };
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
    case 3:
        if (cs_first) order(part_sign, part_symbol, part_value);
        else order(part_value, part_sign, part_symbol);
        break;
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

void Def::check_monetary_signs() {
    if (!monetary_defined) return;
    const __vx_mon_t& m = mon_ext;
    // Once per sign, from the source's value: the local pattern's "()" must
    // not count as a sign given for the international one.
    if (!mon_positive_sign.empty() && (m.p_sign_posn[0] == 0 || m.p_sign_posn[1] == 0))
        issue_diag(711, false, nullptr, "%s",
                   "invalid combination of positive_sign and p_sign_posn.  Ignoring "
                   "positive_sign");
    if (!mon_negative_sign.empty() && (m.n_sign_posn[0] == 0 || m.n_sign_posn[1] == 0))
        issue_diag(711, false, nullptr, "%s",
                   "invalid combination of negative_sign and n_sign_posn.  Ignoring "
                   "negative_sign");
}

void Def::write_monetary(std::string dir) {
    const std::string path = category_db_path(monetary_defined, "LC_MONETARY", dir);
    if (path.empty()) return;
    DbWriter out(path);

    __vx_mon_t& m = mon_ext;
    // The patterns may replace a narrow sign, so they come before any offset.
    create_format(m.pos_format[0], m.p_sign_posn[0], m.p_cs_precedes[0], m.p_sep_by_space[0],
                  true);
    create_format(m.neg_format[0], m.n_sign_posn[0], m.n_cs_precedes[0], m.n_sep_by_space[0],
                  false);
    create_format(m.pos_format[1], m.p_sign_posn[1], m.p_cs_precedes[1], m.p_sep_by_space[1],
                  true);
    create_format(m.neg_format[1], m.n_sign_posn[1], m.n_cs_precedes[1], m.n_sep_by_space[1],
                  false);

    const DbTextLayout punct_data =
        punct_layout(mon_punct, mon_decimal_point, mon_wdecimal_point, mon_thousands_sep,
                     mon_wthousands_sep, mon_grouping);

    // The international symbol's value comes first in the area, its
    // offsets second in the record.
    DbTextLayout ext_data;
    ext_data.add(mon_int_curr_symbol, mon_wint_curr_symbol, m.curr_symbol_off[1]);
    ext_data.add(mon_currency_symbol, mon_wcurrency_symbol, m.curr_symbol_off[0]);
    ext_data.add(mon_positive_sign, mon_wpositive_sign, m.positive_sign_off);
    ext_data.add(mon_negative_sign, mon_wnegative_sign, m.negative_sign_off);
    finish_text_area(ext_data, &m.codeset_off, &m.charmap_off);
    m.reserved = 0;
    m.padding[0] = m.padding[1] = 0;

    issue_diag(805, false, nullptr,
               "%s layout:\n__vx_punct_t {\n    decimal_point_off[] = { %u, %u }\n"
               "    thousand_sep_off[] = { %u, %u }\n    grouping_off = %u\n    ext_off = %u\n}\n"
               "__vx_moneypunct_t {\n    curr_symbol_off[][] = { { %u, %u }, { %u, %u } }\n"
               "    positive_sign_off[] = { %u, %u }\n    negative_sign_off[] = { %u, %u }\n"
               "    codeset_off = %u\n    charmap_off = %u\n}\n",
               "LC_MONETARY", mon_punct.decimal_point_off[0], mon_punct.decimal_point_off[1],
               mon_punct.thousand_sep_off[0], mon_punct.thousand_sep_off[1],
               mon_punct.grouping_off, mon_punct.ext_off, m.curr_symbol_off[0][0],
               m.curr_symbol_off[0][1], m.curr_symbol_off[1][0], m.curr_symbol_off[1][1],
               m.positive_sign_off[0], m.positive_sign_off[1], m.negative_sign_off[0],
               m.negative_sign_off[1], m.codeset_off, m.charmap_off);

    write_punct(out, mon_punct, punct_data);
    out.write_record(m);
    ext_data.write(out);
    out.commit();
}
