// LC_MESSAGES: the section reader and the writer.
#include "localedef/categories/messages.h"

#include "localedef/categories/text_db.h"

// Gathers the LC_MESSAGES statements in `values` and writes them as one record followed by its
// text. read() has to run before write(), which opens no file when the path comes back empty.
void MessagesCompiler::read(SectionReader& in) {
    SectionReader::section_t sec = in.begin_section(Scanner::tok_LC_MESSAGES, "LC_MESSAGES");
    defined = true;
    values.read_section(in, sec, &out, true);
}

void MessagesCompiler::write(const std::string& dir, const Charmap& charmap) {
    const std::string path = category_db_path(defined, "LC_MESSAGES", dir);
    if (path.empty()) return;
    DbWriter file(path);

    DbTextLayout data;
    values.add_to(data, vxformat::record_part::own, &out);
    finish_text_area(data, charmap, &out.codeset_off, &out.charmap_off);
    out.reserved = 0;

    // Written only now, because the layout calls above are given pointers into this record.
    file.write_record(out);
    data.write(file);
    file.commit();
}
