// Code set and locale alias tables, the prefix match, and the installed
// locales as the host's listing program reports them.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <langinfo.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "localedef/charmap/aliases.h"
#include "localedef/charmap/host_locales.h"
#include "localedef/charmap/installed_locales.h"
#include "localedef/scanner/diag.h"
#include "tests/support/diag_capture.h"
#include "tests/support/test_support.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

using names = std::vector<std::string>;

// Each test gets its own directory and its own InstalledLocales, so a listing remembered in one
// test cannot answer a search in the next. HostListing sets no program and so uses the one
// InstalledLocales starts out with.
class Aliases : public vxtest::CLocaleDiagTest {
protected:

    // A listing program that prints `body` (shell commands) and exits with `status`.
    void fake_listing(const std::string& body, int status = 0) {
        // The path is the same on each call, so a second call replaces the first script.
        // set_program() still makes the next search run it anew, which ListingRunsOncePerProcess
        // checks.
        std::string p = dir.file("listing");
        vxtest::write_file(p, "#!/bin/sh\n" + body + "\nexit " + std::to_string(status) + "\n");
        // The script is started as a program of its own, so it needs the execute bits.
        chmod(p.c_str(), 0755);
        installed.set_program(p);
    }

    names listed(int category = installed_locales_all) {
        names out;
        // names() gives strings laid end to end, each closed by a null byte, with an empty string
        // closing the list: "C\0C.utf8\0\0" yields C and C.utf8. Stepping by strlen + 1 lands on
        // the next name, and an empty list ends the loop at once.
        for (const char* p = installed.names(category); *p; p += std::strlen(p) + 1)
            out.emplace_back(p);
        return out;
    }

    vxtest::TempDir dir;
    InstalledLocales installed;
};

// Counts up to the first row whose slot 0 is null, so comparing the result with the row constants
// checks that the closing row directly follows the last listed one.
std::size_t rows(const char* const (*table)[alias_row_slots]) {
    std::size_t n = 0;
    while (table[n][0]) ++n;
    return n;
}

TEST_F(Aliases, CompareIsByteWiseAndCaseSensitive) {
    // The expected value is the difference of the first two bytes that differ, and the closing
    // null byte takes part: "ab" against "abc" gives 0 - 'c'. For 0xff against 'a' it is 255 - 97
    // = 158, where signed bytes would give -98.
    struct Case {
        const char *a, *b;
        int expect;
    } cases[] = {
        {"UTF-8", "UTF-8", 0},
        {"UTF-8", "utf-8", 'U' - 'u'},
        {"a", "b", -1},
        {"\xff", "a", 0xff - 'a'},  // bytes compare unsigned
        {"ab", "abc", -'c'},
        {"abc", "ab", 'c'},
        {"", "", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ci_compare(c.a, c.b), c.expect) << c.a << " " << c.b;
        EXPECT_EQ(ci_compare(std::string(c.a), std::string(c.b)), c.expect) << c.a << " " << c.b;
    }
}

TEST_F(Aliases, TablesHoldTheListedRows) {
    EXPECT_EQ(rows(codeset_alias_table), codeset_alias_rows);
    EXPECT_EQ(rows(locale_alias_table), locale_alias_rows);
    // Strictly less, so the first names are sorted and none occurs twice.
    for (std::size_t r = 1; r < locale_alias_rows; ++r)
        EXPECT_LT(std::strcmp(locale_alias_table[r - 1][0], locale_alias_table[r][0]), 0) << r;
    std::size_t with_aliases = 0;
    for (std::size_t r = 0; r < locale_alias_rows; ++r)
        if (locale_alias_table[r][1]) ++with_aliases;
    EXPECT_EQ(with_aliases, 42u);
    EXPECT_STREQ(codeset_alias_table[0][0], "ANSI_X3.4-1968");
    EXPECT_STREQ(codeset_alias_table[codeset_alias_rows - 1][0], "UTF-8");
}

TEST_F(Aliases, Lookups) {
    // A hit on any name of a row gives the whole row in table order, so "ujis" returns EUC-JP
    // first. A name found in no row comes back alone.
    struct Case {
        bool codeset;
        const char* name;
        names expect;
    } cases[] = {
        {true, "UTF-8", {"UTF-8", "utf8", "utf_8"}},
        {true, "utf8", {"UTF-8", "utf8", "utf_8"}},
        {true, "ISO8859-1",
         {"ISO-8859-1", "ISO-88591", "ISO_8859-1", "ISO8859-1", "iso88591", "iso1"}},
        {true, "sun_eu_greek",
         {"ISO-8859-7", "ISO-88597", "ISO_8859-7", "ISO8859-7", "iso88597", "iso7",
          "sun_eu_greek"}},
        {true, "ujis", {"EUC-JP", "eucjp", "eucJP", "euc_jp", "euc", "ujis"}},
        {true, "CP1251", {"CP1251"}},
        {true, "utf-8", {"utf-8"}},  // exact comparison
        {true, "MyCharset", {"MyCharset"}},
        {false, "german", {"de_DE", "deutsch", "german"}},
        {false, "de_DE", {"de_DE", "deutsch", "german"}},
        {false, "fi", {"fi_FI@euro", "fi"}},
        {false, "fi_FI", {"fi_FI", "finnish"}},
        {false, "en_US", {"en_US"}},
        {false, "xx_YY", {"xx_YY"}},
    };
    for (const auto& c : cases) {
        // The entry already present shows that both lookups append to the vector and do not clear
        // it.
        names out = {"kept"};
        if (c.codeset)
            get_cname_aliases(c.name, out);
        else
            get_lname_aliases(c.name, out);
        names expect = {"kept"};
        expect.insert(expect.end(), c.expect.begin(), c.expect.end());
        EXPECT_EQ(out, expect) << c.name;
    }
}

TEST_F(Aliases, PrefixMatch) {
    struct Case {
        const char *a, *b;
        bool expect;
    } cases[] = {
        {"de_DE.ISO8859-1", "de_de", true}, {"de", "de_DE", true},   {"", "anything", true},
        {"de_AT", "de_DE", false},           {"C.utf8", "c", true},   {"fr", "de", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(prefix_match(c.a, c.b), c.expect) << c.a << " " << c.b;
        // The match has no direction: whichever name is shorter is taken as the prefix, so swapped
        // arguments must give the same answer.
        EXPECT_EQ(prefix_match(c.b, c.a), c.expect) << c.b << " " << c.a;
    }
}

// On the base image as it is: the host lists C, C.utf8 and POSIX.
TEST_F(Aliases, HostListing) {
    vxtest::RunOptions opts;
    opts.set_env = {"LC_ALL=C"};
    auto r = vxtest::run({"/usr/bin/locale", "-a"}, opts);
    ASSERT_EQ(r.status, 0);
    names expect;
    for (std::size_t p = 0, nl; (nl = r.out.find('\n', p)) != std::string::npos; p = nl + 1)
        expect.push_back(r.out.substr(p, nl - p));
    CaptureStderr();
    EXPECT_EQ(listed(), expect);
    EXPECT_EQ(GetCapturedStderr(), "");

    // The result is spelled as the listing has it, while the code set may be given by an alias:
    // UTF-8 and utf_8 both lead to C.utf8.
    EXPECT_EQ(get_C_encoding_locale(installed, "UTF-8"), "C.utf8");
    EXPECT_EQ(get_C_encoding_locale(installed, "utf_8"), "C.utf8");
    EXPECT_EQ(get_C_encoding_locale(installed, "ISO-8859-15"), "");
    names same;
    get_same_encoding_C_locale(installed, "C", "UTF-8", same);
    EXPECT_EQ(same, names{"C.utf8"});
}

TEST_F(Aliases, ListingRunsWithoutShellAndReadsLongNames) {
    const std::string long_name(300, 'x');
    // The bare echo prints an empty line, which has to be dropped, since an empty name would end
    // the list early. Names are split at line ends only, so "a b;c" stays whole, and the last name
    // counts even without a line end.
    fake_listing("echo \"LC_ALL=$LC_ALL\"; echo; echo " + long_name +
                 "; echo 'a b;c'; printf 'last'");
    EXPECT_EQ(listed(), (names{"LC_ALL=C", long_name, "a b;c", "last"}));
}

TEST_F(Aliases, CategoryListingKeepsSettableNamesOnce) {
    // POSIX is reported as C, like the line before it; nosuch_XX cannot be set.
    fake_listing("echo C; echo POSIX; echo C.utf8; echo C.utf8; echo nosuch_XX");
    names out = listed(LC_CTYPE);
    EXPECT_EQ(out, (names{"C", "C.utf8"}));
}

TEST_F(Aliases, FailingListingWarns) {
    // An empty program stands for the script built from body and status. The first case cannot be
    // started at all; the second runs, and the names it printed before failing are still returned.
    struct Case {
        std::string program;
        std::string body;
        int status;
        names expect;
        std::string why;
    } cases[] = {
        {dir.file("missing"), "", 0, {}, "No such file or directory"},
        {"", "echo C.utf8", 3, {"C.utf8"}, "exit status 3"},
    };
    for (const auto& c : cases) {
        std::string prog = c.program;
        if (prog.empty()) {
            fake_listing(c.body, c.status);
            prog = dir.file("listing");
        } else {
            installed.set_program(prog);
        }
        CaptureStderr();
        names got = listed();
        EXPECT_EQ(GetCapturedStderr(), "Warning 713: call to system(\"LC_ALL=C " + prog +
                                           " -a\") failed: " + c.why + "\n");
        EXPECT_EQ(got, c.expect);
    }
    installed.set_program(dir.file("missing"));
    CaptureStderr();
    EXPECT_EQ(get_C_encoding_locale(installed, "UTF-8"), "");
    names same;
    get_same_encoding_C_locale(installed, "C", "UTF-8", same);
    EXPECT_TRUE(same.empty());
    // Ends the capture and drops the warning, whose text the loop has already checked. Google Test
    // allows one capture of stderr at a time, so it must not stay open.
    GetCapturedStderr();
}

// A compile finds the host locale of its code set by name, without the
// listing: no program is started, so a missing one says nothing.
TEST_F(Aliases, CodeSetLocaleFoundWithoutTheListing) {
    // Any use of the listing would print warning 713 for this path, so the empty stderr at the end
    // proves that none was made.
    installed.set_program(dir.file("missing"));
    CaptureStderr();
    EXPECT_EQ(find_C_encoding_locale("UTF-8", "nosuch_XX"), "C.UTF-8");
    EXPECT_EQ(find_C_encoding_locale("utf8", ""), "C.UTF-8");
    EXPECT_EQ(find_C_encoding_locale("ISO-8859-15", "de_DE"), "");  // none on this host
    EXPECT_EQ(find_C_encoding_locale("", ""), "");
    // The probing loads the locales apart: the process's stays C.
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
    EXPECT_STREQ(nl_langinfo(CODESET), "ANSI_X3.4-1968");
    EXPECT_EQ(GetCapturedStderr(), "");
}

TEST_F(Aliases, ListingRunsOncePerProcess) {
    // Every search of a run reuses the first listing; so does its warning.
    const std::string runs = dir.file("runs");
    fake_listing("echo run >> '" + runs + "'; echo C; echo C.utf8");
    EXPECT_EQ(listed(), (names{"C", "C.utf8"}));
    EXPECT_EQ(listed(LC_CTYPE), (names{"C", "C.utf8"}));
    EXPECT_EQ(get_C_encoding_locale(installed, "UTF-8"), "C.utf8");
    names same;
    get_same_encoding_C_locale(installed, "C", "UTF-8", same);
    EXPECT_EQ(same, names{"C.utf8"});
    EXPECT_EQ(vxtest::read_file(runs), "run\n");

    // The script has the same path as before, so it is the call to set_program() and not a changed
    // name that discards the remembered listing.
    fake_listing("echo run >> '" + runs + "'; echo C", 1);  // a new program runs anew
    CaptureStderr();
    EXPECT_EQ(listed(), names{"C"});
    // This second search reuses the failed listing, so the text captured below must hold the
    // warning exactly once.
    EXPECT_EQ(get_C_encoding_locale(installed, "UTF-8"), "");
    const std::string err = GetCapturedStderr();
    EXPECT_EQ(err, "Warning 713: call to system(\"LC_ALL=C " + dir.file("listing") +
                       " -a\") failed: exit status 1\n");
    EXPECT_EQ(vxtest::read_file(runs), "run\nrun\n");
}

TEST_F(Aliases, SameEncodingSearch) {
    fake_listing("echo C; echo C.utf8; echo c.UTF-8; echo POSIX; echo de_DE.utf8");
    names same;
    get_same_encoding_C_locale(installed, "c", "utf8", same);
    // POSIX does not match the name; C has another code set; de_DE cannot be set.
    EXPECT_EQ(same, (names{"C.utf8"}));
    names any;
    // An empty name is a prefix of every name, so here only the code set and whether the locale
    // can be set decide.
    get_same_encoding_C_locale(installed, "", "UTF-8", any);
    EXPECT_EQ(any, (names{"C.utf8"}));
    EXPECT_EQ(get_C_encoding_locale(installed, "ANSI_X3.4-1968"), "C");
    EXPECT_EQ(get_C_encoding_locale(installed, "ascii"), "C");
}

}  // namespace
