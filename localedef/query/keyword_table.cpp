// The operands of the query mode: a category prints whole, a keyword by the
// printer of its kind.
#include "localedef/query/keyword_table.h"

#include <cstdio>
#include <cstring>

#include "format/categories.h"
#include "format/text_records.h"
#include "localedef/query/print_collate.h"
#include "localedef/query/print_ctype.h"
#include "localedef/query/print_text.h"
#include "localedef/query/query.h"

namespace {

using vxformat::category_id;
using vxformat::value_kind;

// A keyword the query answers: a value of a text category, a class, a case
// map or the map name; statements of LC_COLLATE and the other LC_CTYPE ones
// are none.
bool answered(const vxformat::keyword_info_t& k) {
    // A keyword without the table's query mark is refused whatever its kind.
    if (!k.query) return false;
    switch (k.kind) {
    case value_kind::char_class:
    case value_kind::case_map: return true;
    case value_kind::ctype_other: return std::strcmp(k.name, "charmap") == 0;
    default: return vxformat::text_value_kind(k.kind);
    }
}

void print_category(QueryContext& q, const vxformat::category_info_t& c) {
    // Text categories share one printer and LC_COLLATE has its own; whatever is left goes to
    // print_ctype, so another category that is not text would need its own test here.
    if (c.text) return print_text_category(q, c.id);
    if (c.id == category_id::collate) return print_collate(q, c.name);
    print_ctype(q, c.name);
}

}  // namespace

void print_charmap_keyword(QueryContext& q, const char* name) {
    // With `ctype_st` unset nothing is printed, yet print_operand still returns 1, so the name is
    // not reported as unknown.
    if (!q.ctype_st) return;
    const std::string cm = category_charmap_name(q, 1);
    print_category_line(q, name, false);
    print_keyword_name(q, name);
    std::printf("\"%s\"\n", cm.c_str());
}

void print_all(QueryContext& q) {
    for (const vxformat::category_info_t& c : vxformat::categories) {
        // The empty line goes before a category, and LC_COLLATE gets none from here.
        if (c.id != category_id::collate) std::putchar('\n');
        print_category(q, c);
    }
}

std::vector<const char*> query_operands() {
    std::vector<const char*> out;
    for (const vxformat::category_info_t& c : vxformat::categories) out.push_back(c.name);
    out.push_back("LC_ALL");
    for (std::size_t i = 0; i < vxformat::keyword_count; ++i) {
        const vxformat::keyword_info_t& k = vxformat::keywords[i];
        // The same test as in print_operand, so no keyword is listed that would be refused there.
        if (answered(k)) out.push_back(k.name);
    }
    return out;
}

int print_operand(QueryContext& q, const char* operand) {
    if (std::strcmp(operand, "LC_ALL") == 0) {
        print_all(q);
        // LC_ALL counts as one operand however many categories it prints; locale_main only
        // compares the result with 0.
        return 1;
    }
    if (const vxformat::category_info_t* c = vxformat::find_category(operand)) {
        print_category(q, *c);
        return 1;
    }
    const vxformat::keyword_info_t* k = vxformat::find_keyword(operand);
    // A keyword that is in the table but not answered is treated like an unknown name: locale_main
    // gets 0, reports error 503, goes on with the next operand and ends with status 4.
    if (!k || !answered(*k)) return 0;
    const int with_category = q.opt_categories ? 1 : 0;
    // answered() has already narrowed the kinds: ctype_other can only be `charmap` here, and the
    // default branch only sees text values.
    switch (k->kind) {
    case value_kind::char_class: print_class(q, k->name, k->field); break;
    case value_kind::case_map: print_case_map(q, k->name, with_category); break;
    case value_kind::ctype_other: print_charmap_keyword(q, k->name); break;
    default: print_text_keyword(q, *k, with_category); break;
    }
    return 1;
}
