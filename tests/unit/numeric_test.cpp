// LC_NUMERIC: the section reader's values and the database bytes.
#include <gtest/gtest.h>

#include <dirent.h>

#include <cstdint>
#include <cstring>
#include <ios>
#include <memory>
#include <string>
#include <vector>

#include "localedef/def/db_writer.h"
#include "localedef/compiler/def.h"
#include "localedef/scanner/diag.h"
#include "tests/support/diag_capture.h"
#include "tests/support/test_support.h"
#include "tests/support/failing_output_files.h"
#include "tests/unit/numeric_expect.h"

namespace {

using vxtest::read_file;
using vxtest::TempDir;
using vxtest::write_file;

// Built on the first call and kept until the process ends, so the map is read once for the whole
// run.
Charmap& test_map() {
    static std::unique_ptr<Charmap> cm;
    if (!cm) {
        std::string path = std::string(vxtest::source_dir()) + "/tests/fixtures/def/utf8.cm";
        cm = std::make_unique<Charmap>("", path.c_str(), true, true, true, true);
    }
    return *cm;
}

using numeric_expect::u32;

// Shorthand for the tests below, whose map is the UTF-8 fixture.
std::string expected_file(const std::wstring& wdp, const std::string& dp, const std::wstring& wts,
                          const std::string& ts, const std::string& grouping,
                          const std::wstring& wtn, const std::string& tn,
                          const std::wstring& wfn, const std::string& fn,
                          const std::string& codeset, const std::string& cmname) {
    // The parameters name the wide form before the narrow one in each pair, and thousands
    // separator, truename and falsename follow in that order. Swapped arguments of the same type
    // would compile.
    numeric_expect::values_t v;
    v.dp = dp, v.wdp = wdp, v.ts = ts, v.wts = wts, v.grouping = grouping;
    v.tn = tn, v.wtn = wtn, v.fn = fn, v.wfn = wfn, v.codeset = codeset, v.charmap = cmname;
    return numeric_expect::file(v);
}

// Names come in directory order, without the two dot entries. A directory that can't be opened
// gives an empty list, so the callers compare exact counts.
std::vector<std::string> entries(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        closedir(d);
    }
    return names;
}

class Numeric : public vxtest::DiagTest {
protected:
    // Reads the section but writes no database. The source goes to src in the directory that also
    // receives the output, so src counts among its entries, and a second call overwrites it.
    std::unique_ptr<Def> compile(const std::string& text) {
        write_file(dir.file("src"), text);
        auto def = std::make_unique<Def>(dir.file("src").c_str(), dir.path().c_str(),
                                         test_map(), false);
        def->process_input();
        return def;
    }

    TempDir dir;
};

TEST_F(Numeric, GroupingTable) {
    struct Case {
        // Absent and empty differ: no statement leaves 127, while a bare "grouping" gives no bytes
        // at all. A blank separates values like a semicolon, a number ends at the first character
        // that is not a digit (+2x is 2), and a word without digits counts as 0. Values that hold
        // a zero byte need the explicit length.
        const char* line;
        std::string want;
    } cases[] = {
        {"", "\x7f"},  // no grouping statement: the default byte 127
        {"grouping 3;3\n", "\x03\x03"},
        {"grouping -1\n", "\xff"},
        {"grouping\n", ""},
        {"grouping 0;3 4\n", std::string("\0\x03\x04", 3)},
        {"grouping +2x abc\n", std::string("\x02\0", 2)},
        {"grouping 127;-1\n", "\x7f\xff"},  // 300, 4294967297: error 399 (e2e)
        {"grouping 1\ngrouping 4;2\n", "\x04\x02"},  // a later statement replaces
    };
    for (const auto& c : cases) {
        auto def = compile(std::string("LC_NUMERIC\n") + c.line + "END LC_NUMERIC\n");
        EXPECT_EQ(def->numeric.values.grouping("grouping"), c.want) << c.line;
    }
}

TEST_F(Numeric, TextValues) {
    // The second decimal_point must win, and the unknown keyword with its operands must not end
    // the run or disturb the values read before it.
    auto def = compile(
        "LC_NUMERIC\n"
        "decimal_point \"<period>\"\n"
        "decimal_point \"<comma>\"\n"
        "thousands_sep \"<U00A0>\"\n"
        "truename <y>\n"
        "falsename \"<n><nosuch>\"\n"
        "unknown_keyword \"x\" 12\n"
        "END LC_NUMERIC\n");
    EXPECT_EQ(def->numeric.values.text("decimal_point").narrow, ",");
    EXPECT_EQ(def->numeric.values.text("decimal_point").wide, L",");
    // U+00A0 is two bytes in UTF-8 but a single wide character.
    EXPECT_EQ(def->numeric.values.text("thousands_sep").narrow, "\xc2\xa0");
    EXPECT_EQ(def->numeric.values.text("thousands_sep").wide, L"\u00a0");
    // a bare name converts its own text
    EXPECT_EQ(def->numeric.values.text("truename").narrow, "y");
    EXPECT_EQ(def->numeric.values.text("truename").wide, L"y");
    EXPECT_EQ(def->numeric.values.text("falsename").narrow, "n");  // an unknown name is left out
    EXPECT_EQ(def->numeric.values.text("falsename").wide, L"n");
}

TEST_F(Numeric, EmptySectionBytes) {
    auto def = compile("LC_NUMERIC\nEND LC_NUMERIC\n");
    def->write_numeric(dir.path());
    std::string f = read_file(dir.file("LC_NUMERIC"));
    std::string want = expected_file(L"", "", L"", "", "\x7f", L"", "", L"", "", "UTF-8", "utf8.cm");
    EXPECT_EQ(f, want);
    // The fixed offsets of an empty section.
    ASSERT_GE(f.size(), 24u);
    // Two wide terminators fill 0 to 7, the two narrow ones sit at 8 and 9, and the grouping byte
    // with its terminator fills 10 and 11, so the extension starts at 12 without padding.
    EXPECT_EQ(f.substr(0, 24), u32(8) + u32(0) + u32(9) + u32(4) + u32(10) + u32(12));
    // Both records (24 and 28), the 12 data bytes, two empty wide and two empty narrow strings (8
    // and 2), then "UTF-8" and "utf8.cm" with their terminators (6 and 8).
    EXPECT_EQ(f.size(), 24u + 12 + 28 + 8 + 2 + 6 + 8);
}

TEST_F(Numeric, FullSectionBytesAndPadding) {
    // The strings end at 8 + 8 + 2 + 4 = 22, since U+3042 takes three narrow bytes and a
    // terminator. Grouping lengths 2, 1, 0 and 3 then end at 25, 24, 23 and 26, and the extension
    // starts at 28, 24, 24 and 28.
    struct Case {
        const char* grouping;
        std::string bytes;
    } cases[] = {
        {"3;3", "\x03\x03"}, {"-1", "\xff"}, {"", ""}, {"3;2;1", "\x03\x02\x01"},
    };
    for (const auto& c : cases) {
        auto def = compile(std::string("LC_NUMERIC\ndecimal_point \"<comma>\"\n"
                                       "thousands_sep \"<U3042>\"\ngrouping ") +
                           c.grouping +
                           "\ntruename \"<y><e><s>\"\nfalsename \"<U00E9>\"\nEND LC_NUMERIC\n");
        def->write_numeric(dir.path());
        std::string f = read_file(dir.file("LC_NUMERIC"));
        EXPECT_EQ(f, expected_file(L",", ",", L"\u3042", "\xe3\x81\x82", c.bytes, L"yes", "yes",
                                   L"\u00e9", "\xc3\xa9", "UTF-8", "utf8.cm"))
            << c.grouping;
        // ext_off is the sixth word of the record, at byte 20. It is copied out because the
        // string's buffer is not a record object.
        std::uint32_t ext;
        std::memcpy(&ext, f.data() + 20, 4);
        EXPECT_EQ((24 + ext) % 4, 0u) << c.grouping;
    }
}

TEST_F(Numeric, NotesWhenWriting) {
    auto def = compile("LC_NUMERIC\nEND LC_NUMERIC\n");
    // Turned on after compiling, so the captured text holds the notes of the write and none from
    // reading the source.
    issue_diag(800, false, nullptr, nullptr);
    testing::internal::CaptureStderr();
    def->write_numeric(dir.path());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Note 803: writing " + dir.file("LC_NUMERIC") +
                  "\n"
                  "Note 805: LC_NUMERIC layout:\n__vx_punct_t {\n"
                  "    decimal_point_off[] = { 8, 0 }\n    thousand_sep_off[] = { 9, 4 }\n"
                  "    grouping_off = 10\n    ext_off = 12\n}\n__vx_numpunct_t {\n"
                  "    falsename_off[] = { 9, 4 }\n    truename_off[] = { 8, 0 }\n"
                  "    codeset_off = 10\n    charmap_off = 16\n}\n");
}

TEST_F(Numeric, WriteFailureKeepsTheEarlierFile) {
    auto def = compile("LC_NUMERIC\ndecimal_point \"<comma>\"\nEND LC_NUMERIC\n");
    def->write_numeric(dir.path());
    // The good write comes before the faults are installed, so there is an earlier file that a
    // failed write could spoil.
    const std::string before = read_file(dir.file("LC_NUMERIC"));
    vxtest::InstalledFailingOutput faults;
    for (long n : {1L, 2L, 5L}) {
        faults.files.fail_at_write = n;
        EXPECT_THROW(def->write_numeric(dir.path()), loc_exception) << n;
        EXPECT_EQ(read_file(dir.file("LC_NUMERIC")), before) << n;
        // A third entry would be a partly written file left behind by the failure.
        EXPECT_EQ(entries(dir.path()).size(), 2u) << n;  // src and LC_NUMERIC only
    }
    // Now the writes succeed and the last step fails, when the complete new file should take its
    // place. The earlier file must survive that too.
    faults.files.fail_at_write = 0;
    faults.files.fail_at_commit = 1;
    EXPECT_THROW(def->write_numeric(dir.path()), loc_exception);
    EXPECT_EQ(read_file(dir.file("LC_NUMERIC")), before);
    EXPECT_EQ(entries(dir.path()).size(), 2u);
}

}  // namespace
