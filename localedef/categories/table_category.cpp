// The categories of texts and numbers only: the section reader and the
// writer, both by the category's rows.
#include "localedef/categories/table_category.h"

#include <cstring>

#include "format/records.h"
#include "format/text_records.h"
#include "localedef/categories/text_db.h"
#include "localedef/def/db_writer.h"

void TableCategoryCompiler::read(SectionReader& in) {
    const char* name = vxformat::category(id).name;
    SectionReader::section_t sec = in.begin_section(in.cur_tok.token, name);
    defined = true;
    // The numbers go to the record at write time, not here.
    values.read_section(in, sec, nullptr, true);
}

void TableCategoryCompiler::write(const std::string& dir, const Charmap& charmap) const {
    const char* name = vxformat::category(id).name;
    const std::string path = category_db_path(defined, name, dir);
    if (path.empty()) return;
    DbWriter file(path);

    // The record as 32-bit words: every field is one or a pair; the first
    // two are the code set and charmap names' offsets.
    std::vector<std::uint32_t> record(vxformat::first_record_size(id) / 4, 0);
    // LC_IDENTIFICATION's category entries come first in the data area.
    using entry_t = __vx_identification_t::category_t;
    const auto& cats = values.categories();
    std::vector<entry_t> entries(cats.size());
    DbTextLayout data(static_cast<std::uint32_t>(sizeof(entry_t) * entries.size()));
    values.add_to(data, vxformat::record_part::own, record.data());
    for (std::size_t i = 0; i < cats.size(); ++i) {
        data.add(cats[i].standard.narrow, cats[i].standard.wide, entries[i].standard_off);
        data.add(cats[i].name.narrow, cats[i].name.wide, entries[i].name_off);
    }
    if (id == vxformat::category_id::identification) {
        record[offsetof(__vx_identification_t, category_count) / 4] =
            static_cast<std::uint32_t>(entries.size());
        record[offsetof(__vx_identification_t, category_off) / 4] = 0;
    }
    finish_text_area(data, charmap, &record[0], &record[1]);

    file.write_raw(record.data(), record.size() * sizeof record[0]);
    file.write_records(entries);
    data.write(file);
    file.commit();
}
