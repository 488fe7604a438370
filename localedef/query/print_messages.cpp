// LC_MESSAGES keywords and category.
#include <clocale>
#include <cstdio>
#include <cstring>

#include "localedef/def/db_records.h"
#include "localedef/query/print_common.h"
#include "localedef/query/print_messages.h"

void print_messages_keyword(const char* name, int arg) {
    begin_keyword("LC_MESSAGES", name, arg);
    bool yes = std::strcmp(name, "yesexpr") == 0;
    std::string value;
    if (query_context().messages_st) {
        Charmap* cm = category_charmap(LC_MESSAGES);
        value =
            yes ? db_text(query_context().messages_db, query_context().messages_st->yesexpr(false),
                          query_context().messages_st->yesexpr(true), cm)
                : db_text(query_context().messages_db, query_context().messages_st->noexpr(false),
                          query_context().messages_st->noexpr(true), cm);
    } else {
        value = default_text(yes ? "^[yY]" : "^[nN]");
    }
    std::printf("\"%s\"\n", value.c_str());
}

void print_messages(const char* name, int) {
    print_category_line(name, false);
    if (query_context().messages_st && query_context().opt_charmaps)
        print_names_dump(
            "messages", query_context().messages_db, query_context().messages_st->codeset_name(),
            query_context().messages_st->charmap_name(), query_context().messages_st->codeset_off,
            query_context().messages_st->charmap_off);
    for (const char* k : {"yesexpr", "noexpr"}) print_messages_keyword(k, 0);
    print_category_line(name, true);
}
