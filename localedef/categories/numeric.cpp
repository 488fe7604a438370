// LC_NUMERIC: the section reader and the database writer.
#include "localedef/categories/numeric.h"

#include "localedef/categories/text_db.h"
#include "localedef/scanner/diag.h"

// Gathers the LC_NUMERIC statements in `values` and writes them as two records, first the
// punctuation and then the category's own, each with its text area. read() has to run before
// write(), since the layouts are built from what it stored. An empty path ends write() before a
// file is opened.
void NumericCompiler::read(SectionReader& in) {
    SectionReader::section_t sec = in.begin_section(Scanner::tok_LC_NUMERIC, "LC_NUMERIC");
    defined = true;
    values.read_section(in, sec, &ext, false);
}

void NumericCompiler::write(const std::string& dir, const Charmap& charmap) {
    const std::string path = category_db_path(defined, "LC_NUMERIC", dir);
    if (path.empty()) return;
    DbWriter out(path);

    const DbTextLayout punct_data = punct_layout(values, punct);

    // Kept apart from `punct_data`, because this text is written behind `ext` and not behind
    // `punct`.
    DbTextLayout ext_data;
    values.add_to(ext_data, vxformat::record_part::own, &ext);
    finish_text_area(ext_data, charmap, &ext.codeset_off, &ext.charmap_off);
    ext.reserved = 0;

    // Reported after both layouts are finished, as it prints the offsets held in the two records.
    issue_diag(805, false, nullptr,
               "%s layout:\n__vx_punct_t {\n    decimal_point_off[] = { %u, %u }\n"
               "    thousand_sep_off[] = { %u, %u }\n    grouping_off = %u\n    ext_off = %u\n}\n"
               "__vx_numpunct_t {\n    falsename_off[] = { %u, %u }\n"
               "    truename_off[] = { %u, %u }\n    codeset_off = %u\n    charmap_off = %u\n}\n",
               "LC_NUMERIC", punct.decimal_point_off[0], punct.decimal_point_off[1],
               punct.thousand_sep_off[0], punct.thousand_sep_off[1], punct.grouping_off,
               punct.ext_off, ext.falsename_off[0], ext.falsename_off[1], ext.truename_off[0],
               ext.truename_off[1], ext.codeset_off, ext.charmap_off);

    write_punct(out, punct, punct_data);
    out.write_record(ext);
    ext_data.write(out);
    out.commit();
}
