// LC_MESSAGES keywords and category.
#include <clocale>
#include <cstdio>
#include <cstring>

#include "format/records.h"
#include "localedef/query/print_common.h"
#include "localedef/query/print_messages.h"

namespace {

// Prints the two LC_MESSAGES expressions, one by name through print_messages_keyword or the whole
// list by handing it, with that printer, to print_keyword_category.
const char* const messages_keywords[] = {"yesexpr", "noexpr"};

}  // namespace

void print_messages_keyword(QueryContext& q, const char* name, int arg) {
    begin_keyword(q, "LC_MESSAGES", name, arg);
    // Any name other than yesexpr is taken as noexpr, so a new keyword needs its own branch here.
    bool yes = std::strcmp(name, "yesexpr") == 0;
    std::string value;
    if (const __vx_messages_t* st = q.messages_st) {
        Charmap* cm = category_charmap(q, LC_MESSAGES);
        value = yes ? db_text(q, q.messages_db, st->yesexpr(false), st->yesexpr(true), cm)
                    : db_text(q, q.messages_db, st->noexpr(false), st->noexpr(true), cm);
    } else {
        // Without a record the C locale's patterns stand in.
        value = default_text(q, yes ? "^[yY]" : "^[nN]");
    }
    std::printf("\"%s\"\n", value.c_str());
}

void print_messages(QueryContext& q, const char* name, int) {
    print_keyword_category(q, name, "messages", q.messages_db, q.messages_st, messages_keywords,
                           print_messages_keyword);
}
