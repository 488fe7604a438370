// docs/formats.md against the record declarations: every record table of
// the reference must give the size, the field offsets and the field sizes
// the compiler really writes, cover its record without gaps or overlaps,
// and no record may be left undocumented.
//
// The reference's machine-readable part: a heading
//     ### `__vx_num_t` (28 bytes)
// followed by a table
//     | offset | size | field | meaning |
//     |---|---|---|---|
//     | 0 | 4 | `codeset_off` | ... |
// A field is a member (`truename_off`), one element or sub-array of an
// array member (`truename_off[1]`, `abday_off[1]`), or a whole array member
// written with its dimensions (`abday_off[2][7]`).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
// GCC 12 under the sanitizers reports its own std::function inside <regex>
// as maybe uninitialized (a known false positive).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "format/records.h"
#include "tests/support/test_support.h"

namespace {

// Builds a registry of record fields with the offsets and sizes the compiler gives, then holds two
// texts against it: the struct declarations of the header and the tables of the reference.
// parse_doc turns the reference into rows, resolve finds the bytes a written field stands for, and
// check_doc gathers the differences as messages instead of stopping at the first. A struct absent
// from the registry is found by scanning the header text, an absent field by the hole it leaves in
// its record. The last test damages copies of the reference to see that the checker notices.
struct FieldInfo {
    std::string name;
    std::size_t offset;
    std::size_t size;
    std::size_t elem_size;             // of the innermost element
    std::vector<std::size_t> extents;  // empty for a plain member
};

// The name is the macro argument turned to text, "::" included, and must match the headings of the
// reference letter for letter.
struct RecordInfo {
    std::string name;
    std::size_t size;
    std::vector<FieldInfo> fields;
};

// Goes from the outermost dimension inwards: a type T[2][7] adds 2, then 7. A type that is no
// array adds nothing, which ends the recursion.
template <class T>
void collect_extents(std::vector<std::size_t>& out) {
    if constexpr (std::is_array_v<T>) {
        out.push_back(std::extent_v<T>);
        collect_extents<std::remove_extent_t<T>>(out);
    }
}

// For abday_off[2][7] with 4-byte elements this gives a size of 56, an elem_size of 4 and the
// extents {2, 7}.
template <class M>
FieldInfo field_info(const char* name, std::size_t offset) {
    FieldInfo f{name, offset, sizeof(M), sizeof(std::remove_all_extents_t<M>), {}};
    collect_extents<M>(f.extents);
    return f;
}

// ---------------------------------------------------------------------------
// The registry: every field of every record of format/records.h. A field added
// there without a line here fails RegistryCoversEveryRecordInFull.
// ---------------------------------------------------------------------------

#define VX_PUNCT_FIELDS(X, R) \
    X(R, decimal_point_off) X(R, thousand_sep_off) X(R, grouping_off) X(R, ext_off)

// A field list applies the macro X to the members of R, so the list itself does not settle what is
// made of them. Reserved and padding members have to be listed too, because the coverage test
// accepts no bytes without a field.
#define VX_NUM_FIELDS(X, R) \
    X(R, codeset_off) X(R, charmap_off) X(R, truename_off) X(R, falsename_off) X(R, reserved)

#define VX_MON_FIELDS(X, R)                                                                  \
    X(R, codeset_off) X(R, charmap_off) X(R, curr_symbol_off) X(R, positive_sign_off)        \
    X(R, negative_sign_off) X(R, reserved) X(R, pos_format) X(R, neg_format)                 \
    X(R, frac_digits) X(R, p_cs_precedes) X(R, p_sep_by_space) X(R, n_cs_precedes)           \
    X(R, n_sep_by_space) X(R, p_sign_posn) X(R, n_sign_posn) X(R, padding)

#define VX_TIME_FIELDS(X, R)                                                                 \
    X(R, codeset_off) X(R, charmap_off) X(R, era_count) X(R, alt_digits_count)               \
    X(R, era_off) X(R, alt_digits_off) X(R, abday_off) X(R, day_off) X(R, abmon_off)         \
    X(R, mon_off) X(R, am_pm_off) X(R, d_t_fmt_off) X(R, d_fmt_off) X(R, t_fmt_off)          \
    X(R, t_fmt_ampm_off) X(R, era_d_t_fmt_off) X(R, era_d_fmt_off) X(R, era_t_fmt_off)       \
    X(R, reserved)

#define VX_ERA_FIELDS(X, R)                                                                  \
    X(R, name_off) X(R, format_off) X(R, offset) X(R, year) X(R, month) X(R, mday)

#define VX_ALT_DIGIT_FIELDS(X, R) X(R, n_off) X(R, w_off)

#define VX_MESSAGES_FIELDS(X, R) \
    X(R, codeset_off) X(R, charmap_off) X(R, yesexpr_off) X(R, noexpr_off) X(R, reserved)

// The order within a list has no effect: resolve searches by name, and the coverage test sorts by
// offset.
#define VX_UPPER_ELM_FIELDS(X, R) X(R, lower) X(R, upper)
#define VX_LOWER_ELM_FIELDS(X, R) X(R, upper) X(R, lower)
#define VX_MASK_ELM_FIELDS(X, R) X(R, ch) X(R, mask)

#define VX_CTYPE_FIELDS(X, R)                                                                \
    X(R, codeset_off) X(R, charmap_off) X(R, wmask_s) X(R, wtoupper_off) X(R, wtolower_off)  \
    X(R, wmask_off) X(R, ctype_ext_off) X(R, toupper_tab) X(R, tolower_tab) X(R, mask_tab)   \
    X(R, mb_cur_max) X(R, padding)

#define VX_OFFSET_TAB_FIELDS(X, R) X(R, tab)

#define VX_CODECVT_FIELDS(X, R)                                                              \
    X(R, codeset_off) X(R, charmap_off) X(R, n_to_w_tab_off) X(R, w_to_n_tab_off)            \
    X(R, utf8_to_ext_tab_off) X(R, wchar_off) X(R, xliteration_off) X(R, codecvt_ext_off)    \
    X(R, mb_cur_max) X(R, reserved)

#define VX_WCHAR_ELM_FIELDS(X, R) X(R, internal) X(R, ucs4)

#define VX_COLLATE_FIELDS(X, R)                                                              \
    X(R, codeset_off) X(R, charmap_off) X(R, n_ce_tab_off) X(R, w_ce_tab_off) X(R, coll_off) \
    X(R, n_tab_off) X(R, n_tab_idx_off) X(R, n_tab_first_off) X(R, w_tab_off)                \
    X(R, w_tab_idx_off) X(R, w_tab_first_off) X(R, n_ce_tab_idx_off) X(R, w_ce_tab_idx_off)  \
    X(R, n_ce_tab_first_off) X(R, w_ce_tab_first_off) X(R, n_ce_tab_last_off)                \
    X(R, w_ce_tab_last_off) X(R, undefined_elm_idx) X(R, elm_size) X(R, num_elms)            \
    X(R, num_wchars) X(R, reserved) X(R, undefined_optimization) X(R, longest_weight)        \
    X(R, num_weights) X(R, largest_ce) X(R, weight_type) X(R, padding)

// Nested records are written with their outer type, since this text becomes the name that
// find_record compares.
#define VX_DB_RECORDS(X)                                  \
    X(__vx_punct_t, VX_PUNCT_FIELDS)                      \
    X(__vx_num_t, VX_NUM_FIELDS)                          \
    X(__vx_mon_t, VX_MON_FIELDS)                          \
    X(__vx_time_t, VX_TIME_FIELDS)                        \
    X(__vx_time_t::era_t, VX_ERA_FIELDS)                  \
    X(__vx_time_t::alt_digit_off_t, VX_ALT_DIGIT_FIELDS)  \
    X(__vx_messages_t, VX_MESSAGES_FIELDS)                \
    X(__vx_upper_elm, VX_UPPER_ELM_FIELDS)                \
    X(__vx_lower_elm, VX_LOWER_ELM_FIELDS)                \
    X(__vx_mask_elm, VX_MASK_ELM_FIELDS)                  \
    X(__vx_ctype_t, VX_CTYPE_FIELDS)                      \
    X(__vx_offset_tab_t, VX_OFFSET_TAB_FIELDS)            \
    X(__vx_codecvt_t, VX_CODECVT_FIELDS)                  \
    X(__vx_codecvt_t::wchar_elm_t, VX_WCHAR_ELM_FIELDS)   \
    X(__vx_collate_t, VX_COLLATE_FIELDS)

// decltype keeps the array dimensions of the member, from which field_info takes the extents. The
// trailing comma makes the expansions a brace initializer list.
#define VX_FIELD(R, f) field_info<decltype(R::f)>(#f, offsetof(R, f)),
#define VX_RECORD(R, FIELDS) RecordInfo{#R, sizeof(R), {FIELDS(VX_FIELD, R)}},

// Built on the first call and kept until the program ends, so the pointers find_record returns
// stay valid.
const std::vector<RecordInfo>& registry() {
    static const std::vector<RecordInfo> records = {VX_DB_RECORDS(VX_RECORD)};
    return records;
}

#undef VX_RECORD
#undef VX_FIELD

// Null when the name is not registered; callers turn that into a message or a failed expectation.
const RecordInfo* find_record(const std::string& name) {
    for (const auto& r : registry())
        if (r.name == name) return &r;
    return nullptr;
}

std::string bt(const std::string& s) { return "`" + s + "`"; }

// ---------------------------------------------------------------------------
// Reading the reference
// ---------------------------------------------------------------------------

struct DocRow {
    int line;
    std::string field;  // as written, subscripts included
    std::size_t offset;
    std::size_t size;
};

// has_table keeps a record without a table, which gets its own message, from also being reported
// as ending at byte 0.
struct DocRecord {
    int line;
    std::string name;
    std::size_t size;
    std::vector<DocRow> rows;
    bool has_table = false;
};

// Returns whatever could be read and appends a message for each malformed piece, so one bad row
// does not hide the errors after it. The line numbers kept with records and rows count from 1 and
// are used in later messages.
std::vector<DocRecord> parse_doc(const std::string& text, std::vector<std::string>& errors) {
    static const std::regex heading(R"(^### `([A-Za-z_][A-Za-z0-9_:]*)` \(([0-9]+) bytes\)$)");
    // Captures offset, size and field in that order. The subscripts stay part of the field text
    // for resolve to split. The meaning may itself contain bars, as nothing is taken from it.
    static const std::regex row(
        R"(^\| ([0-9]+) \| ([0-9]+) \| `([A-Za-z_][A-Za-z0-9_]*(?:\[[0-9]+\])*)` \| .* \|$)");
    std::vector<DocRecord> records;
    std::istringstream in(text);
    std::string line;
    int n = 0;
    // 0: outside a record; 1: after its heading; 2: its header row seen;
    // 3: in its rows; 4: table done.
    int state = 0;
    auto where = [&](int l) { return "docs/formats.md:" + std::to_string(l) + ": "; };
    while (std::getline(in, line)) {
        ++n;
        std::smatch m;
        // Any heading closes the record before it, whatever its level. If the state is still 1,
        // that record never reached its table.
        if (line.rfind("#", 0) == 0) {
            if (state == 1) errors.push_back(where(records.back().line) + "record " +
                                             bt(records.back().name) + " has no field table");
            state = 0;
            // Other headings are ordinary sections; the state of 0 makes the lines below them be
            // skipped.
            if (line.rfind("### `", 0) == 0) {
                if (!std::regex_match(line, m, heading)) {
                    errors.push_back(where(n) + "malformed record heading (want ### `name` (N "
                                                "bytes)): " + line);
                    // The state stays 0, so the rows below a malformed heading are not added to
                    // the record before it.
                    continue;
                }
                records.push_back({n, m[1], std::stoul(m[2]), {}});
                state = 1;
            }
            continue;
        }
        if (state == 0 || state == 4) continue;
        const bool table_line = line.rfind("|", 0) == 0;
        if (state == 1) {
            if (!table_line) continue;  // prose before the table
            // A wrong header row is reported, but the table is still read, so its rows get checked
            // as well.
            if (line != "| offset | size | field | meaning |")
                errors.push_back(where(n) + "record " + bt(records.back().name) +
                                 ": table header must be | offset | size | field | meaning |");
            state = 2;
            records.back().has_table = true;
            continue;
        }
        if (state == 2) {
            if (line != "|---|---|---|---|")
                errors.push_back(where(n) + "record " + bt(records.back().name) +
                                 ": table separator must be |---|---|---|---|");
            state = 3;
            continue;
        }
        // The first line that is not a table row ends the table. A second table under the same
        // heading is passed over in state 4.
        if (!table_line) {
            state = 4;
            continue;
        }
        if (!std::regex_match(line, m, row)) {
            errors.push_back(where(n) + "record " + bt(records.back().name) +
                             ": malformed field row (want | offset | size | `field` | meaning |): " +
                             line);
            continue;
        }
        records.back().rows.push_back({n, m[3], std::stoul(m[1]), std::stoul(m[2])});
    }
    // The last record has no heading after it to trigger this check.
    if (state == 1)
        errors.push_back(where(records.back().line) + "record " + bt(records.back().name) +
                         " has no field table");
    return records;
}

// Offset and size of a documented field within its record, from the
// registry; false with a message when it names nothing.
bool resolve(const RecordInfo& rec, const std::string& text, std::size_t& offset,
             std::size_t& size, std::string& error) {
    // Without a bracket find gives npos, and substr then takes the whole text.
    const std::string name = text.substr(0, text.find('['));
    std::vector<std::size_t> subs;
    // stoul stops at the closing bracket, so "abday_off[2][7]" gives 2, then 7.
    for (std::size_t p = text.find('['); p != std::string::npos; p = text.find('[', p + 1))
        subs.push_back(std::stoul(text.substr(p + 1)));
    const FieldInfo* f = nullptr;
    for (const auto& candidate : rec.fields)
        if (candidate.name == name) f = &candidate;
    if (!f) {
        error = "no field " + bt(name) + " in the code";
        return false;
    }
    offset = f->offset;
    size = f->size;
    // Subscripts equal to the dimensions cannot mean an element, since the highest index is one
    // less, so this form is free to name the whole array. A bare name means the whole member too.
    if (subs.empty() || subs == f->extents) return true;  // the whole member
    // Has to come before the loop below, which uses the subscript's position as an index into
    // extents.
    if (subs.size() > f->extents.size()) {
        error = bt(text) + " has more subscripts than " + bt(name) + " has dimensions";
        return false;
    }
    // Each subscript narrows the stride to one element of its dimension. For abday_off[1], at
    // offset 24 with 56 bytes, the stride becomes 56 / 2 = 28, the offset 24 + 28 = 52 and the
    // size 28. With fewer subscripts than dimensions the result is a sub-array.
    std::size_t stride = f->size;
    for (std::size_t k = 0; k < subs.size(); ++k) {
        stride /= f->extents[k];
        if (subs[k] >= f->extents[k]) {
            error = bt(text) + " is out of the bounds of " + bt(name) + " (dimension " +
                    std::to_string(k) + " has " + std::to_string(f->extents[k]) + " elements)";
            return false;
        }
        offset += subs[k] * stride;
    }
    size = stride;
    return true;
}

// Every discrepancy between the reference text and the registry.
std::vector<std::string> check_doc(const std::string& text) {
    std::vector<std::string> errors;
    const std::vector<DocRecord> docs = parse_doc(text, errors);
    // Holds the registered records met so far. It serves both to catch a second description and,
    // at the end, to find the records that have none.
    std::set<std::string> seen;
    for (const auto& d : docs) {
        const std::string at = "docs/formats.md:" + std::to_string(d.line) + ": ";
        const RecordInfo* rec = find_record(d.name);
        if (!rec) {
            errors.push_back(at + bt(d.name) + " is not a record of format/records.h");
            continue;
        }
        // The second description is not compared; only its presence is reported.
        if (!seen.insert(d.name).second) {
            errors.push_back(at + bt(d.name) + " is documented twice");
            continue;
        }
        if (d.size != rec->size)
            errors.push_back(at + bt(d.name) + ": documented as " + std::to_string(d.size) +
                             " bytes, the code has " + std::to_string(rec->size));
        // Advances by the documented numbers, not those of the code, so the table is also checked
        // for being whole in itself. Rows must therefore stand in ascending order of offset.
        std::size_t end = 0;  // of the documented fields so far
        for (const auto& r : d.rows) {
            const std::string row_at = "docs/formats.md:" + std::to_string(r.line) + ": " +
                                       bt(d.name) + " field " + bt(r.field) + ": ";
            std::size_t offset = 0, size = 0;
            std::string why;
            if (!resolve(*rec, r.field, offset, size, why)) {
                errors.push_back(row_at + why);
            } else {
                if (r.offset != offset)
                    errors.push_back(row_at + "documented at offset " + std::to_string(r.offset) +
                                     ", the code has " + std::to_string(offset));
                if (r.size != size)
                    errors.push_back(row_at + "documented with size " + std::to_string(r.size) +
                                     ", the code has " + std::to_string(size));
            }
            // A row that starts at end is adjacent and passes. If a 56-byte field at 24 is
            // documented with 60 bytes, end becomes 84 and the next row, at 80, is reported as an
            // overlap.
            if (r.offset > end)
                errors.push_back(row_at + "gap: bytes " + std::to_string(end) + " to " +
                                 std::to_string(r.offset - 1) + " are not documented");
            else if (r.offset < end)
                errors.push_back(row_at + "overlaps the field before it, which ends at byte " +
                                 std::to_string(end));
            // The maximum keeps a row lying inside an earlier one from moving the end back, which
            // would report false overlaps or gaps later.
            end = std::max(end, r.offset + r.size);
        }
        // Measured against the documented size; whether that size is right was checked above. One
        // wrong heading can therefore give two messages.
        if (d.has_table && end != d.size)
            errors.push_back(at + bt(d.name) + ": the documented fields end at byte " +
                             std::to_string(end) + " of " + std::to_string(d.size));
    }
    // Runs over the registry, so a record whose heading was removed or malformed is reported here.
    for (const auto& r : registry())
        if (!seen.count(r.name))
            errors.push_back(bt(r.name) + " (" + std::to_string(r.size) +
                             " bytes) is not documented in docs/formats.md");
    return errors;
}

std::string doc_text() {
    return vxtest::read_file(std::string(vxtest::source_dir()) + "/docs/formats.md");
}

std::string join(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& e : v) s += e + "\n";
    return s;
}

// ---------------------------------------------------------------------------
// The registry itself
// ---------------------------------------------------------------------------

// Qualified names of every struct declared in the header (nesting followed
// through the braces).
std::vector<std::string> structs_in_header(const std::string& text) {
    // Works on the text line by line, without a real parser, so the names are found even for
    // structs the registry does not know.
    std::vector<std::string> names;
    std::vector<std::pair<std::string, int>> open;  // name, brace depth inside it
    // The opening brace must be on the line of the name. Forward declarations have none and are
    // not counted.
    static const std::regex decl(R"(^\s*struct\s+([A-Za-z_][A-Za-z0-9_]*)\s*\{)");
    std::istringstream in(text);
    std::string line;
    int depth = 0;
    while (std::getline(in, line)) {
        // Line comments are cut off first, so that a brace in one cannot upset the depth.
        const std::string code = line.substr(0, line.find("//"));
        std::smatch m;
        if (std::regex_search(code, m, decl)) {
            std::string name = m[1];
            if (!open.empty()) name = open.back().first + "::" + name;
            names.push_back(name);
            // Stored before the braces of this line are counted, hence depth + 1. An outer struct
            // at depth 0 is stored with 1, a struct nested in it with 2.
            open.emplace_back(name, depth + 1);
        }
        for (char c : code) {
            if (c == '{') ++depth;
            if (c == '}') {
                --depth;
                // Closing a nested struct stored with 2 brings the depth to 1, which is less, so
                // it is dropped and the outer name applies again. Braces opened inside a struct do
                // not reach that limit when they close.
                if (!open.empty() && depth < open.back().second) open.pop_back();
            }
        }
    }
    return names;
}

TEST(FormatsRegistry, ListsEveryStructOfTheHeader) {
    const std::string header =
        vxtest::read_file(std::string(vxtest::source_dir()) + "/format/records.h");
    const auto names = structs_in_header(header);
    // Guards the loop below, which would pass without checking anything if the scan found no
    // names.
    ASSERT_GE(names.size(), registry().size());
    // Nested records are found under their qualified names.
    EXPECT_NE(std::find(names.begin(), names.end(), "__vx_time_t::era_t"), names.end());
    for (const auto& n : names)
        EXPECT_NE(find_record(n), nullptr)
            << "struct " << n << " of format/records.h is missing from the registry of "
            << "formats_doc_test.cpp (and perhaps from docs/formats.md)";
}

TEST(FormatsRegistry, CoversEveryRecordInFull) {
    for (const auto& r : registry()) {
        // Sorted as a copy, since the registry is shared and constant.
        std::vector<FieldInfo> fields = r.fields;
        std::sort(fields.begin(), fields.end(),
                  [](const FieldInfo& a, const FieldInfo& b) { return a.offset < b.offset; });
        std::size_t end = 0;
        for (const auto& f : fields) {
            // A failed expectation does not stop the loop, and end is then set from the field
            // itself, so one hole gives one failure instead of one for every later field.
            EXPECT_EQ(f.offset, end) << r.name << ": bytes before " << f.name
                                     << " are in no registered field (a new field in "
                                        "format/records.h, or padding the compiler inserted?)";
            end = f.offset + f.size;
        }
        // Catches bytes missing at the tail, which no following field would reveal.
        EXPECT_EQ(end, r.size) << r.name << ": the registered fields end at byte " << end;
    }
}

// ---------------------------------------------------------------------------
// The reference against the code
// ---------------------------------------------------------------------------

TEST(FormatsDoc, AgreesWithTheRecords) {
    // The messages are printed together, one per line, so a single run shows every difference
    // found.
    const auto errors = check_doc(doc_text());
    EXPECT_TRUE(errors.empty()) << join(errors);
}

TEST(FormatsDoc, DocumentsTheHeaderSizesReadersCheck) {
    // The sizes a reader tests a file against before using it.
    const std::string text = doc_text();
    // The line ends around the heading make it match as a complete line, not as part of a longer
    // one.
    for (const char* h : {"### `__vx_punct_t` (24 bytes)", "### `__vx_num_t` (28 bytes)",
                          "### `__vx_mon_t` (76 bytes)", "### `__vx_time_t` (404 bytes)",
                          "### `__vx_messages_t` (28 bytes)", "### `__vx_ctype_t` (1568 bytes)",
                          "### `__vx_codecvt_t` (36 bytes)", "### `__vx_collate_t` (352 bytes)"})
        EXPECT_NE(text.find(std::string("\n") + h + "\n"), std::string::npos) << h;
}

TEST(FormatsDoc, DocumentsTheTableEntryCoding) {
    const std::string text = doc_text();
    // Ties the constants of the code to their values first; the searches below then look for the
    // same values in the reference. The bar is preceded by a backslash there because a bare one
    // would end the table cell.
    EXPECT_EQ(__vx_tab_invalid, 0xFFFFFFFFu);
    EXPECT_EQ(__vx_tab_continue, 0x80000000u);
    EXPECT_NE(text.find("| `0xFFFFFFFF` | no entry"), std::string::npos);
    EXPECT_NE(text.find("| `0x80000000 \\| n` (top bit set) | the key continues"),
              std::string::npos);
}

// The checker catches each kind of drift, and says where.
struct Drift {
    // find must occur exactly once in the reference, and an empty replace deletes it. message need
    // only be part of the report, as one change may cause several messages.
    const char* what;
    const char* find;
    const char* replace;
    const char* message;
};

// These rows quote the reference literally, so a change to the wording or the numbers of a quoted
// line has to be made here too. The same edit may appear twice with different messages: the size
// of 60 for abday_off[2][7] is both a wrong size and an overlap.
const Drift drifts[] = {
    {"wrong offset", "| 20 | 4 | `ext_off` |", "| 24 | 4 | `ext_off` |",
     "`__vx_punct_t` field `ext_off`: documented at offset 24, the code has 20"},
    {"wrong record size", "### `__vx_num_t` (28 bytes)", "### `__vx_num_t` (32 bytes)",
     "`__vx_num_t`: documented as 32 bytes, the code has 28"},
    {"unknown field", "| 16 | 4 | `grouping_off` |", "| 16 | 4 | `grouping_offset` |",
     "`__vx_punct_t` field `grouping_offset`: no field `grouping_offset` in the code"},
    {"wrong field size", "| 24 | 56 | `abday_off[2][7]` |", "| 24 | 60 | `abday_off[2][7]` |",
     "`__vx_time_t` field `abday_off[2][7]`: documented with size 60, the code has 56"},
    {"overlap", "| 24 | 56 | `abday_off[2][7]` |", "| 24 | 60 | `abday_off[2][7]` |",
     "`__vx_time_t` field `day_off[2][7]`: overlaps the field before it, which ends at byte 84"},
    {"missing row in the middle", "| 12 | 4 | `truename_off[1]` | wide true name (always 0) |\n",
     "", "`__vx_num_t` field `falsename_off[0]`: gap: bytes 12 to 15 are not documented"},
    {"missing last row", "| 31 | 1 | `mday[1]` | end day; -128 for `-*`, 127 for `+*` |\n", "",
     "`__vx_time_t::era_t`: the documented fields end at byte 31 of 32"},
    {"subscript out of bounds", "| 24 | 4 | `year[1]` |", "| 24 | 4 | `year[3]` |",
     "`year[3]` is out of the bounds of `year`"},
    {"element of the wrong size", "| 60 | 1 | `frac_digits[0]` |", "| 60 | 2 | `frac_digits[0]` |",
     "`__vx_mon_t` field `frac_digits[0]`: documented with size 2, the code has 1"},
    {"undocumented record", "### `__vx_mask_elm` (8 bytes)", "### Mask element",
     "`__vx_mask_elm` (8 bytes) is not documented in docs/formats.md"},
    {"malformed heading", "### `__vx_mask_elm` (8 bytes)", "### `__vx_mask_elm` (8)",
     "malformed record heading"},
    {"malformed row", "| 0 | 4 | `ch` |", "| 0 | 4 | ch |", "`__vx_mask_elm`: malformed field row"},
    {"not a record", "### `__vx_mask_elm` (8 bytes)", "### `__vx_bogus_t` (8 bytes)",
     "`__vx_bogus_t` is not a record of format/records.h"},
    {"documented twice", "### `__vx_lower_elm` (8 bytes)", "### `__vx_upper_elm` (8 bytes)",
     "`__vx_upper_elm` is documented twice"},
};

TEST(FormatsDoc, CheckerReportsEveryKindOfDrift) {
    const std::string text = doc_text();
    for (const Drift& d : drifts) {
        SCOPED_TRACE(d.what);
        const std::string find = d.find;
        const std::size_t at = text.find(find);
        ASSERT_NE(at, std::string::npos) << "fixture text not in the reference: " << find;
        // The search goes on one character after the first hit. With two matches the change might
        // land in a record other than the one the message names.
        ASSERT_EQ(text.find(find, at + 1), std::string::npos) << "fixture text not unique";
        std::string changed = text;
        // Changes a copy, so each drift starts from the unaltered reference and no message comes
        // from an earlier row.
        changed.replace(at, find.size(), d.replace);
        const auto errors = check_doc(changed);
        const std::string all = join(errors);
        EXPECT_NE(all.find(d.message), std::string::npos) << "got:\n" << all;
    }
}

}  // namespace
