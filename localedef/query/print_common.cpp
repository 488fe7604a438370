// Pieces shared by the printers of the text categories.
#include "localedef/query/print_common.h"

#include <cstdio>

#include "localedef/def/db_records.h"

std::string db_text(const QueryContext& q, const loaded_db_t& db, const void* narrow,
                    const void* wide, Charmap* cm) {
    const char* n = db_string(db, static_cast<const char*>(narrow));
    const wchar_t* w = nullptr;
    // The wide form is fetched only when there is a charmap and the codeset is multibyte;
    // otherwise w stays null and format_value gets the narrow text alone.
    if (cm && q.ctype_st && q.ctype_st->mb_cur_max != 1)
        w = db_wstring(db, static_cast<const wchar_t*>(wide));
    return format_value(q, n, w, cm);
}

std::string default_text(const QueryContext& q, const char* text) {
    return format_value(q, text, nullptr, nullptr);
}

void begin_keyword(const QueryContext& q, const char* category, const char* keyword, int arg) {
    // print_keyword_category passes 0, having printed the category line itself.
    if (arg) print_category_line(q, category, false);
    print_keyword_name(q, keyword);
}

void print_names_dump(const char* kind, const loaded_db_t& db, const char* codeset,
                      const char* charmap, std::uint32_t codeset_off, std::uint32_t charmap_off) {
    // Both names pass through db_string before any output starts.
    const char* cs = db_string(db, codeset);
    const char* cm = db_string(db, charmap);
    std::printf("# %s data:\n#   codeset: \"%s\"\n#   charmap: \"%s\"\n#   codeset_off: %u\n"
                "#   charmap_off: %u\n",
                kind, cs, cm, static_cast<unsigned>(codeset_off),
                static_cast<unsigned>(charmap_off));
}

void print_grouping(const loaded_db_t& db, const char* grouping) {
    if (!db) {
        std::puts("-1");
        return;
    }
    const char* g = db_string(db, grouping);
    // The zero byte ends the list: bytes 3, 3, 0 print 3;3, and an empty string prints only the
    // newline. The cast makes 0xff print as -1 even where plain char is unsigned.
    for (const char* p = g; *p; ++p)
        std::printf("%d%s", static_cast<int>(static_cast<signed char>(*p)), p[1] ? ";" : "");
    std::putchar('\n');
}
