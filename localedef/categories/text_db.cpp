// Database parts shared by the text categories: the punctuation record of
// LC_NUMERIC and LC_MONETARY, and the map names that end every data area.
#include "localedef/def/db_writer.h"
#include "localedef/def/def.h"

void Def::finish_text_area(DbTextLayout& data, std::uint32_t* codeset_field,
                           std::uint32_t* charmap_field) {
    data.add_narrow(charmap.get_code_set_name(), codeset_field);
    data.add_narrow(charmap.get_charmap_name(), charmap_field);
    data.place();
}

DbTextLayout Def::punct_layout(__vx_punct_t& p, const std::string& decimal_point,
                               const std::wstring& wdecimal_point,
                               const std::string& thousands_sep,
                               const std::wstring& wthousands_sep, const std::string& grouping) {
    DbTextLayout data;
    data.add(decimal_point, wdecimal_point, p.decimal_point_off);
    data.add(thousands_sep, wthousands_sep, p.thousand_sep_off);
    data.add_narrow(grouping, &p.grouping_off);
    data.place();
    p.ext_off = data.end() + db_pad4(data.end());
    return data;
}

void Def::write_punct(DbWriter& out, const __vx_punct_t& p, const DbTextLayout& data) {
    out.write_record(p);
    data.write(out);
    out.pad4(sizeof(__vx_punct_t));
}
