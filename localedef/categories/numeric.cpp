// LC_NUMERIC: the section reader and the database writer.
#include "localedef/def/db_writer.h"
#include "localedef/def/def.h"
#include "localedef/scanner/diag.h"

// Compiles the LC_NUMERIC section into a database of two records, each followed by its text area.
// process_numeric stores the values in narrow and wide form, and write_numeric later computes the
// offsets and writes them out. The two share the num_ members, so reading has to be finished
// before writing starts. A keyword that is not given leaves its member at the initial value, which
// for num_grouping means no grouping.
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

// Lays out both text areas before anything is written, because the records in front of them carry
// the offsets.
void Def::write_numeric(std::string dir) {
    const std::string path = category_db_path(numeric_defined, "LC_NUMERIC", dir);
    if (path.empty()) return;
    DbWriter out(path);

    // Sets ext_off in num_punct as well, so that a reader can find num_ext behind the padded text.
    const DbTextLayout punct_data =
        punct_layout(num_punct, num_decimal_point, num_wdecimal_point, num_thousands_sep,
                     num_wthousands_sep, num_grouping);

    DbTextLayout ext_data;
    ext_data.add(num_truename, num_wtruename, num_ext.truename_off);
    ext_data.add(num_falsename, num_wfalsename, num_ext.falsename_off);
    // The map names close the area; after this call the offsets in num_ext are final.
    finish_text_area(ext_data, &num_ext.codeset_off, &num_ext.charmap_off);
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

    // write_punct pads its text so that num_ext starts at ext_off; writing anything in between
    // would break that offset.
    write_punct(out, num_punct, punct_data);
    out.write_record(num_ext);
    ext_data.write(out);
    out.commit();
}
