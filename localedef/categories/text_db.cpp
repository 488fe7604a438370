// Database parts shared by the text categories: the punctuation record of
// LC_NUMERIC and LC_MONETARY, and the map names that end every data area.
#include "localedef/categories/text_db.h"

#include "localedef/categories/text_statements.h"
#include "localedef/charmap/charmap.h"

void finish_text_area(DbTextLayout& data, const Charmap& charmap, std::uint32_t* codeset_field,
                      std::uint32_t* charmap_field) {
    data.add_narrow(charmap.get_code_set_name(), codeset_field);
    data.add_narrow(charmap.get_charmap_name(), charmap_field);
    data.place();
}

DbTextLayout punct_layout(const TextStatements& values, __vx_punct_t& p) {
    DbTextLayout data;
    values.add_to(data, vxformat::record_part::punct, &p);
    data.place();
    p.ext_off = data.end() + db_pad4(data.end());
    return data;
}

void write_punct(DbWriter& out, const __vx_punct_t& p, const DbTextLayout& data) {
    out.write_record(p);
    data.write(out);
    out.pad4(sizeof(__vx_punct_t));
}
