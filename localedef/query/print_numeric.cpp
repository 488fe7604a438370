// LC_NUMERIC keywords and category.
#include <clocale>
#include <cstdio>
#include <cstring>

#include "format/records.h"
#include "localedef/query/print_common.h"
#include "localedef/query/print_numeric.h"

namespace {

// Prints the LC_NUMERIC keywords from the punctuation record, or the C locale's values without
// one; print_numeric hands this list and the one-keyword printer to print_keyword_category.
const char* const numeric_keywords[] = {"decimal_point", "thousands_sep", "grouping"};

}  // namespace

void print_numeric_keyword(QueryContext& q, const char* name, int arg) {
    begin_keyword(q, "LC_NUMERIC", name, arg);
    const __vx_punct_t* punct = q.num_punct_st;
    // The grouping is a run of sizes, not text, so it leaves before the quoted print below; a null
    // pointer tells print_grouping there is no record.
    if (std::strcmp(name, "grouping") == 0) {
        print_grouping(q.numeric_db, punct ? punct->grouping() : nullptr);
        return;
    }
    bool point = std::strcmp(name, "decimal_point") == 0;
    std::string value;
    if (punct) {
        Charmap* cm = category_charmap(q, LC_NUMERIC);
        value = point ? db_text(q, q.numeric_db, punct->decimal_point(false),
                                punct->decimal_point(true), cm)
                      : db_text(q, q.numeric_db, punct->thousands_sep(false),
                                punct->thousands_sep(true), cm);
    } else {
        // The C locale has a period as its decimal point and no thousands separator.
        value = default_text(q, point ? "." : "");
    }
    std::printf("\"%s\"\n", value.c_str());
}

void print_numeric(QueryContext& q, const char* name, int) {
    print_keyword_category(q, name, "numeric", q.numeric_db, q.num_st, numeric_keywords,
                           print_numeric_keyword);
}
