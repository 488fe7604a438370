// LC_NUMERIC: the section reader and the database writer.
#include "localedef/def/db_writer.h"
#include "localedef/def/def.h"
#include "localedef/scanner/diag.h"

void Def::process_numeric() {
    section_t sec = begin_section(Scanner::tok_LC_NUMERIC, "LC_NUMERIC");
    while (cur_tok.token != sec.keyword) {
        switch (cur_tok.token) {
        case Scanner::tok_decimal_point:
            read_text_value(num_decimal_point, num_wdecimal_point);
            break;
        case Scanner::tok_thousands_sep:
            read_text_value(num_thousands_sep, num_wthousands_sep);
            break;
        case Scanner::tok_truename:
            read_text_value(num_truename, num_wtruename);
            break;
        case Scanner::tok_falsename:
            read_text_value(num_falsename, num_wfalsename);
            break;
        case Scanner::tok_grouping:
            // The values up to the end of the line, one byte each (-1 is 255).
            num_grouping = read_grouping(sec);
            break;
        default:
            if (section_protocol(sec)) return;
            break;
        }
        next_token();
    }
}

void Def::write_numeric(std::string dir) {
    const std::string path = category_db_path(numeric_defined, "LC_NUMERIC", dir);
    if (path.empty()) return;
    DbWriter out(path);

    DbTextLayout punct_data;
    const std::size_t dp = punct_data.add(num_decimal_point, num_wdecimal_point);
    const std::size_t ts = punct_data.add(num_thousands_sep, num_wthousands_sep);
    const std::size_t gr = punct_data.add_narrow(num_grouping);
    num_punct.decimal_point_off[0] = punct_data.narrow_off(dp);
    num_punct.decimal_point_off[1] = punct_data.wide_off(dp);
    num_punct.thousand_sep_off[0] = punct_data.narrow_off(ts);
    num_punct.thousand_sep_off[1] = punct_data.wide_off(ts);
    num_punct.grouping_off = punct_data.tail_off(gr);
    num_punct.ext_off = punct_data.end() + db_pad4(punct_data.end());

    DbTextLayout ext_data;
    const std::size_t tn = ext_data.add(num_truename, num_wtruename);
    const std::size_t fn = ext_data.add(num_falsename, num_wfalsename);
    const std::size_t cs = ext_data.add_narrow(charmap.get_code_set_name());
    const std::size_t cm = ext_data.add_narrow(charmap.get_charmap_name());
    num_ext.truename_off[0] = ext_data.narrow_off(tn);
    num_ext.truename_off[1] = ext_data.wide_off(tn);
    num_ext.falsename_off[0] = ext_data.narrow_off(fn);
    num_ext.falsename_off[1] = ext_data.wide_off(fn);
    num_ext.codeset_off = ext_data.tail_off(cs);
    num_ext.charmap_off = ext_data.tail_off(cm);
    num_ext.reserved = 0;

    issue_diag(805, false, nullptr,
               "%s layout:\n__vx_punct_t {\n    decimal_point_off[] = { %u, %u }\n"
               "    thousand_sep_off[] = { %u, %u }\n    grouping_off = %u\n    ext_off = %u\n}\n"
               "__vx_numpunct_t {\n    falsename_off[] = { %u, %u }\n"
               "    truename_off[] = { %u, %u }\n    codeset_off = %u\n    charmap_off = %u\n}\n",
               "LC_NUMERIC", num_punct.decimal_point_off[0], num_punct.decimal_point_off[1],
               num_punct.thousand_sep_off[0], num_punct.thousand_sep_off[1],
               num_punct.grouping_off, num_punct.ext_off, num_ext.falsename_off[0],
               num_ext.falsename_off[1], num_ext.truename_off[0], num_ext.truename_off[1],
               num_ext.codeset_off, num_ext.charmap_off);

    out.write_record(num_punct);
    punct_data.write(out);
    out.pad4(sizeof(__vx_punct_t));
    out.write_record(num_ext);
    ext_data.write(out);
    out.commit();
}
