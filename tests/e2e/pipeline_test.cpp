// localedef compiling one locale: notes, the warnings rule, failures, aliases.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

using vxtest::file_exists;
using vxtest::read_file;
using vxtest::run;
using vxtest::TempDir;
using vxtest::write_file;

// Runs localedef as a child process on small sources written to a temporary directory, then checks
// exit status, messages and the files left on disk. The fixture builds two character maps and an
// empty output directory for a test; the test writes its source, calls the fixture's localedef
// wrapper and looks at the result. A locale's databases go in the directory named last on the
// command line, while the codeset database lands beside that directory, so cases that check the
// codeset database use separate parents. Many checks compare the whole error text, so a changed
// message or an extra warning fails them.
const char* const numeric_only = "LC_NUMERIC\ndecimal_point \"<comma>\"\nEND LC_NUMERIC\n";
// `A` followed by a plain character is not symbolic: warning 707, recorded.
const char* const with_warning =
    "LC_CTYPE\nupper A;B\nEND LC_CTYPE\nLC_NUMERIC\ndecimal_point \"<comma>\"\nEND LC_NUMERIC\n";

// stat follows symbolic links, so a link to a directory counts as one too; link_target tells the
// two apart. A path that is not there gives false.
bool is_dir(const std::string& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// readlink does not end its result with a NUL, so the string is built from the returned length. A
// missing path or something that is not a link gives "", which the alias test uses to show that
// C.utf8 is a real directory.
std::string link_target(const std::string& p) {
    char buf[4096];
    ssize_t n = readlink(p.c_str(), buf, sizeof buf);
    return n < 0 ? std::string() : std::string(buf, size_t(n));
}

// The lines of `text` that start with `prefix`.
std::vector<std::string> lines_with(const std::string& text, const std::string& prefix) {
    // getline drops the newline, so the expected lists hold bare lines. The order of the text is
    // kept, which lets a comparison check sequence as well as content.
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
    return out;
}

// googletest makes a new fixture object for each test, so a test gets its own directory and cannot
// see what another one left.
class Pipeline : public ::testing::Test {
protected:
    // Both maps are named after their code sets. The UTF-8 one is asked for with the range 0-FF,
    // which is enough for sources that name nothing beyond <comma>;
    // NoHostLocaleGivesTheSameDatabases makes a wider one.
    void SetUp() override {
        vxtest::make_charmap("ISO-8859-1", dir.file("ISO-8859-1"));
        vxtest::make_charmap("UTF-8", dir.file("UTF-8"), {"--range", "0-FF"});
        // The parent directory has to be there beforehand: localedef makes the locale directory
        // itself but fails with status 4 when its parent is missing, as the out/sub case below
        // shows.
        mkdir(dir.file("out").c_str(), 0755);
    }

    // The member hides the free function of the same name inside the tests. The vxtest:: qualifier
    // in the body is needed, since a bare call would find this member again and recurse.
    vxtest::RunResult localedef(const std::vector<std::string>& args,
                                const vxtest::RunOptions& opts = {}) {
        return vxtest::localedef(args, opts);
    }

    TempDir dir;
};

// Only LC_NUMERIC has a section, yet a "generating" note is expected for twelve categories: that
// note announces the step and is no sign that a file was written.
TEST_F(Pipeline, CleanSourceWritesInOrderWithNotes) {
    write_file(dir.file("src"), numeric_only);
    auto r = localedef({"--notes", "-f", dir.file("ISO-8859-1"), "-i", dir.file("src"),
                        dir.file("out/loc")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    // No host locale of code set ISO-8859-1 on this system: warning 701 first.
    EXPECT_EQ(r.err.rfind("Warning 701: no compatible locale found: the wide characters of " +
                              dir.file("ISO-8859-1") + " are its UCS values\n",
                          0),
              0u)
        << r.err;
    // Comparing whole vectors fixes the order: the map is read to its end before the source is
    // opened.
    EXPECT_EQ(lines_with(r.err, "Note 801: processing "),
              (std::vector<std::string>{
                  "Note 801: processing character set description file " + dir.file("ISO-8859-1"),
                  "Note 801: processing CHARMAP section",
                  "Note 801: processing locale definition file " + dir.file("src"),
                  "Note 801: processing LC_NUMERIC section"}));
    // The prefix stops at the L of the LC_ names, so "generating codeset database" is left out
    // here and placed by the position check below.
    EXPECT_EQ(lines_with(r.err, "Note 801: generating L"),
              (std::vector<std::string>{"Note 801: generating LC_CTYPE database",
                                        "Note 801: generating LC_MONETARY database",
                                        "Note 801: generating LC_NUMERIC database",
                                        "Note 801: generating LC_TIME database",
                                        "Note 801: generating LC_COLLATE database",
                                        "Note 801: generating LC_MESSAGES database",
                                        "Note 801: generating LC_PAPER database",
                                        "Note 801: generating LC_NAME database",
                                        "Note 801: generating LC_ADDRESS database",
                                        "Note 801: generating LC_TELEPHONE database",
                                        "Note 801: generating LC_MEASUREMENT database",
                                        "Note 801: generating LC_IDENTIFICATION database"}));
    // The codeset database comes between LC_CTYPE and LC_MONETARY. A missing codeset note would
    // give npos, the largest value, and fail codeset < monetary; the list above has already shown
    // that the other two notes exist.
    const std::string::size_type ctype = r.err.find("generating LC_CTYPE database");
    const std::string::size_type codeset = r.err.find("generating codeset database");
    const std::string::size_type monetary = r.err.find("generating LC_MONETARY database");
    EXPECT_TRUE(ctype < codeset && codeset < monetary) << r.err;
    // The category file is inside out/loc, but the codeset database is one level up, named after
    // the code set.
    EXPECT_TRUE(file_exists(dir.file("out/loc/LC_NUMERIC")));
    EXPECT_TRUE(file_exists(dir.file("out/ISO-8859-1")));  // the codeset database

    // A UTF-8 map has a host locale here (C.utf8): no warning.
    r = localedef({"-f", dir.file("UTF-8"), "-i", dir.file("src"), dir.file("out/u")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(file_exists(dir.file("out/u/LC_NUMERIC")));
}

// A category the source has no section for: note 806 after its "generating"
// note, no database, and an earlier database of that name left as it was.
TEST_F(Pipeline, MissingSectionWritesNoFileAndNote806) {
    // A row pairs the category to be left out with a source that still has one empty section, so
    // the run has something to compile.
    struct Case {
        const char* category;
        const char* source;  // a section of another category
    };
    const Case cases[] = {
        {"LC_NUMERIC", "LC_ADDRESS\nEND LC_ADDRESS\n"},
        {"LC_MONETARY", "LC_TIME\nEND LC_TIME\n"},
        {"LC_TIME", "LC_MESSAGES\nEND LC_MESSAGES\n"},
        {"LC_MESSAGES", "LC_TIME\nEND LC_TIME\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        const std::string cat = c.category;
        write_file(dir.file("src"), c.source);
        const std::string loc = dir.file("out/" + cat);
        // The directory and a file with known bytes are put there first. Without them the test
        // could not tell a database that was skipped from one that was deleted or overwritten.
        mkdir(loc.c_str(), 0755);
        write_file(loc + "/" + cat, "earlier");
        auto r = localedef({"--notes", "-f", dir.file("UTF-8"), "-i", dir.file("src"), loc});
        // Status 0 without -c shows that note 806 does not count as a warning; warning 707 in
        // WarningsRule would stop the output.
        EXPECT_EQ(r.status, 0) << r.err;
        // Both lines are searched as one string, so note 806 must directly follow the note of the
        // same category.
        EXPECT_NE(r.err.find("Note 801: generating " + cat + " database\nNote 806: " + cat +
                             " section not found, skipping\n"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(read_file(loc + "/" + cat), "earlier");
        // Nor for any other category the source lacks.
        for (const char* other : {"LC_CTYPE", "LC_COLLATE", "LC_MONETARY", "LC_NUMERIC",
                                  "LC_TIME", "LC_MESSAGES"})
            if (other != cat && std::string(c.source).find(other) == std::string::npos) {
                // The category under test is excluded because its "earlier" file exists, and the
                // source's own category because it may be written. For LC_MONETARY with an LC_TIME
                // source, that leaves four names to check.
                EXPECT_FALSE(file_exists(loc + "/" + other)) << other;
            }
    }
}

TEST_F(Pipeline, WarningsRule) {
    write_file(dir.file("src"), with_warning);
    // The two flags vary separately: -c prints the warning and still writes, -w707 and -w hide it
    // and write, while no option or an unrelated code prints it and writes nothing.
    struct Case {
        std::vector<std::string> opts;
        bool written;
        bool warning_printed;
    } cases[] = {
        {{}, false, true},
        {{"-c"}, true, true},
        {{"-w707"}, true, false},
        {{"-w"}, true, false},
        {{"-w702"}, false, true},  // another code suppressed: 707 still counts
    };
    // Numbered directories l0 to l4 keep the databases of one case from passing for the output of
    // the next.
    int i = 0;
    for (const auto& c : cases) {
        const std::string loc = dir.file("out/l" + std::to_string(i++));
        std::vector<std::string> args = c.opts;
        args.insert(args.end(), {"-f", dir.file("UTF-8"), "-i", dir.file("src"), loc});
        auto r = localedef(args);
        const std::string what = c.opts.empty() ? "(none)" : c.opts[0];
        // Exit status 4 exactly when nothing was written.
        EXPECT_EQ(r.status, c.written ? 0 : 4) << what << r.err;
        EXPECT_EQ(r.err.find("Warning 707: ") != std::string::npos, c.warning_printed) << what;
        // A refused run must not leave an empty locale directory either, so the directory is
        // checked as well as the files.
        EXPECT_EQ(is_dir(loc), c.written) << what;
        EXPECT_EQ(file_exists(loc + "/LC_NUMERIC"), c.written) << what;
        EXPECT_EQ(file_exists(loc + "/LC_CTYPE"), c.written) << what;
        const std::string msg = "Warnings occurred - No output produced\n";
        // Tests that the text ends with the message. The size comparison comes first because the
        // unsigned subtraction would wrap for a shorter text and compare would throw.
        const bool refused = r.err.size() >= msg.size() &&
                             r.err.compare(r.err.size() - msg.size(), msg.size(), msg) == 0;
        EXPECT_EQ(refused, !c.written) << what << r.err;
    }
}

TEST_F(Pipeline, SyntaxErrorLeavesTheCodesetDatabaseOnly) {
    // The section opened as LC_NUMERIC is closed as LC_TIME on the third line, which is where the
    // :3: in the message comes from.
    write_file(dir.file("src"), "LC_NUMERIC\ndecimal_point \"<comma>\"\nEND LC_TIME\n");
    auto r = localedef({"-f", dir.file("UTF-8"), "-i", dir.file("src"), dir.file("out/loc")});
    EXPECT_EQ(r.status, 4);
    // The source line is echoed after two tabs. Four spaces skip "END " and seven carets mark the
    // seven letters of LC_TIME.
    EXPECT_EQ(r.err, dir.file("src") +
                         ":3: Error 312: wrong section name in END directive\n"
                         "\t\tEND LC_TIME\n\t\t    ^^^^^^^\n");
    EXPECT_FALSE(file_exists(dir.file("out/loc")));
    EXPECT_TRUE(file_exists(dir.file("out/UTF-8")));  // the codeset database still
}

// /dev/zero is one endless line: as the source, as a copied file and as the
// character map it ends with a message instead of taking all memory.
TEST_F(Pipeline, EndlessInputEndsWithAMessage) {
    // A small, well-formed source whose copy operand leads to the endless file, so the limit is
    // reached while reading the copied file.
    write_file(dir.file("copies"), "LC_NUMERIC\ncopy \"/dev/zero\"\nEND LC_NUMERIC\n");
    // 67108864 is 64 * 1024 * 1024, that is 64 MiB. The message is the same for the three ways in,
    // and it names /dev/zero even when the source given was the one that copies it.
    const std::string msg = "Error 312: line 1 of /dev/zero is longer than 67108864 bytes\n";
    // codeset_written is false just where the map itself is endless: without a complete map there
    // is nothing to make a codeset database from.
    struct {
        std::string map, source;
        bool codeset_written;
    } cases[] = {
        {dir.file("UTF-8"), "/dev/zero", true},
        {dir.file("UTF-8"), dir.file("copies"), true},
        {"/dev/zero", dir.file("copies"), false},
    };
    int n = 0;
    for (const auto& c : cases) {
        // A separate parent for each case, since a UTF-8 codeset database from the first would
        // otherwise hide that the third wrote none.
        const std::string out = dir.file("o" + std::to_string(n++));
        mkdir(out.c_str(), 0755);
        // -w701 keeps that warning out of the text, which is compared as a whole below.
        auto r = localedef({"-w701", "-f", c.map, "-i", c.source, out + "/loc"});
        EXPECT_EQ(r.status, 4) << c.map << " " << c.source;
        EXPECT_EQ(r.err, msg) << c.map << " " << c.source;
        EXPECT_EQ(file_exists(out + "/UTF-8"), c.codeset_written) << c.map << " " << c.source;
        EXPECT_FALSE(file_exists(out + "/loc/LC_NUMERIC"));
    }
}

TEST_F(Pipeline, FailuresBeforeTheSourceCreateNothing) {
    write_file(dir.file("src"), numeric_only);
    auto r = localedef({"-f", dir.file("nomap"), "-i", dir.file("src"), dir.file("out/a")});
    EXPECT_EQ(r.status, 4);
    // The message is searched for rather than compared whole, so other text may stand beside it.
    // The missing source below has to give exactly one message.
    EXPECT_NE(r.err.find("Error 500: character map " + dir.file("nomap") +
                         " could not be opened for reading: No such file or directory\n"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(file_exists(dir.file("out/a")));

    r = localedef({"-f", dir.file("UTF-8"), "-i", dir.file("nosrc"), dir.file("out/b")});
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.err, "Error 500: locale source " + dir.file("nosrc") +
                         " could not be opened for reading: No such file or directory\n");
    EXPECT_FALSE(file_exists(dir.file("out/b")));
}

TEST_F(Pipeline, NoCharmapOptionReadsIso88591InTheCurrentDirectory) {
    write_file(dir.file("src"), numeric_only);
    vxtest::RunOptions opts;
    // The relative names, and the map name used when -f is absent, are resolved from here. SetUp
    // has put a file called ISO-8859-1 in this directory.
    opts.cwd = dir.path();
    auto r = localedef({"-i", "src", "out/loc"}, opts);
    ASSERT_EQ(r.status, 0) << r.err;
    // The warning shows the map as a bare file name, with no directory in front, because it was
    // opened relative to the current one.
    EXPECT_EQ(r.err,
              "Warning 701: no compatible locale found: the wide characters of ISO-8859-1 are its "
              "UCS values\n");
    std::string f = read_file(dir.file("out/loc/LC_NUMERIC"));
    // The file must end with the name twice, each closed by a NUL: 10 + 1 + 10 + 1 = 22 bytes. The
    // NULs are added as characters because a "\0" literal would append nothing.
    const std::string tail = std::string("ISO-8859-1") + '\0' + "ISO-8859-1" + '\0';
    // Guards the subtraction in the next line, which would wrap for a shorter file and make substr
    // throw.
    ASSERT_GE(f.size(), tail.size());
    EXPECT_EQ(f.substr(f.size() - tail.size()), tail);
}

// The host's C library gives every character its UCS value in every
// locale, so a map read without a host locale of its code set (warning
// 701, once) gives the bytes of one read under such a locale: here the
// same UTF-8 map as "UTF-8" (the host has C.UTF-8) and as "UTX-8".
TEST_F(Pipeline, NoHostLocaleGivesTheSameDatabases) {
    // Replaces the map from SetUp. The source below uses U+0394, U+03B4 and U+066B, which lie
    // above FF and within 7FF.
    vxtest::make_charmap("UTF-8", dir.file("UTF-8"), {"--range", "0-7FF"});
    // The bytes are identical, so the file name is the one thing that differs between the two
    // runs.
    write_file(dir.file("UTX-8"), read_file(dir.file("UTF-8")));
    write_file(dir.file("src"),
               "LC_CTYPE\nupper <U00C9>;<U0394>\nlower <U00E9>;<U03B4>\n"
               "toupper (<U00E9>,<U00C9>);(<U03B4>,<U0394>)\nEND LC_CTYPE\n"
               "LC_NUMERIC\ndecimal_point \"<U066B>\"\nthousands_sep \"<U00A0>\"\n"
               "grouping 3\nEND LC_NUMERIC\n"
               "LC_TIME\nabday \"<U0394>\";\"b\";\"c\";\"d\";\"e\";\"f\";\"g\"\nEND LC_TIME\n"
               "LC_COLLATE\norder_start forward\n<U00E9>\n<U0041>\nUNDEFINED\norder_end\n"
               "END LC_COLLATE\n");
    // Two parents are needed: the codeset database is called UTF-8 in both runs, after the code
    // set and not the map's file, and one would replace the other.
    mkdir(dir.file("a").c_str(), 0755);
    mkdir(dir.file("b").c_str(), 0755);
    auto host = localedef({"-f", dir.file("UTF-8"), "-i", dir.file("src"), dir.file("a/loc")});
    ASSERT_EQ(host.status, 0) << host.err;
    EXPECT_EQ(host.err, "");
    auto none = localedef({"-f", dir.file("UTX-8"), "-i", dir.file("src"), dir.file("b/loc")});
    ASSERT_EQ(none.status, 0) << none.err;
    EXPECT_EQ(none.err, "Warning 701: no compatible locale found: the wide characters of " +
                            dir.file("UTX-8") + " are its UCS values\n");
    // Only the map's name, stored at the end of each database, differs.
    auto renamed = [](std::string bytes) {
        // Both names have five letters, so sizes and stored offsets stay as they are. The search
        // resumes at the replaced spot, which no longer matches, and so moves on to the next name.
        for (std::size_t at = bytes.find("UTX-8"); at != std::string::npos;
             at = bytes.find("UTX-8", at))
            bytes.replace(at, 5, "UTF-8");
        return bytes;
    };
    for (const char* db : {"loc/LC_CTYPE", "loc/LC_NUMERIC", "loc/LC_TIME", "loc/LC_COLLATE",
                           "UTF-8"}) {  // the last: the codeset database
        SCOPED_TRACE(db);
        const std::string want = read_file(dir.file(std::string("a/") + db));
        // Two empty strings would compare equal and prove nothing.
        ASSERT_FALSE(want.empty());
        // Comparing inside EXPECT_TRUE keeps the binary contents out of a failure message.
        EXPECT_TRUE(renamed(read_file(dir.file(std::string("b/") + db))) == want);
    }
}

TEST_F(Pipeline, RebuildReplacesWrittenFilesAndKeepsOthers) {
    write_file(dir.file("src"), numeric_only);
    mkdir(dir.file("out/loc").c_str(), 0755);
    write_file(dir.file("out/loc/LC_NUMERIC"), "old");
    // The source has no LC_TIME section, so this file stands for a category the rebuild does not
    // write.
    write_file(dir.file("out/loc/LC_TIME"), "kept");
    auto r = localedef({"-f", dir.file("UTF-8"), "-i", dir.file("src"), dir.file("out/loc")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(read_file(dir.file("out/loc/LC_NUMERIC")), "old");
    EXPECT_EQ(read_file(dir.file("out/loc/LC_TIME")), "kept");
}

TEST_F(Pipeline, AliasesLinkMatchingSystemLocales) {
    // The base system has C.utf8 of code set UTF-8: a source whose stem is
    // C, compiled with a UTF-8 map, stands in for it.
    write_file(dir.file("C.src"), numeric_only);
    const std::vector<std::string> args = {"--aliases", "-f", dir.file("UTF-8"), "-i",
                                           dir.file("C.src"), dir.file("out/C.UTF-8")};
    auto r = localedef(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The link holds the bare name of its neighbour, not a path, so it stays valid when the parent
    // directory is moved.
    EXPECT_EQ(link_target(dir.file("out/C.utf8")), "C.UTF-8");
    // Opens the database through the link, which shows that the relative target resolves.
    EXPECT_TRUE(file_exists(dir.file("out/C.utf8/LC_NUMERIC")));

    // A second run leaves the link alone, silently.
    r = localedef(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(link_target(dir.file("out/C.utf8")), "C.UTF-8");

    // A candidate equal to the new locale's name is skipped; a file already
    // at an alias name is left as it is.
    r = localedef({"--aliases", "-f", dir.file("UTF-8"), "-i", dir.file("C.src"),
                   dir.file("out/sub/C.utf8")});
    EXPECT_EQ(r.status, 4);  // out/sub does not exist: error 405
    // The same command is repeated once the parent exists, so the missing directory was the cause
    // of the failure.
    mkdir(dir.file("out/sub").c_str(), 0755);
    r = localedef({"--aliases", "-f", dir.file("UTF-8"), "-i", dir.file("C.src"),
                   dir.file("out/sub/C.utf8")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(is_dir(dir.file("out/sub/C.utf8")));
    // is_dir alone would accept a link to a directory; the empty target shows that C.utf8 was
    // created as a directory of its own.
    EXPECT_EQ(link_target(dir.file("out/sub/C.utf8")), "");

    // Without --aliases, or with a map of another code set, no link.
    mkdir(dir.file("out/plain").c_str(), 0755);
    r = localedef({"-f", dir.file("UTF-8"), "-i", dir.file("C.src"), dir.file("out/plain/C.x")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(file_exists(dir.file("out/plain/C.utf8")));
    mkdir(dir.file("out/iso").c_str(), 0755);
    // The source's stem is still C, but the map's code set is not that of C.utf8, so no alias is
    // due. -w silences warning 701 for this map.
    r = localedef({"--aliases", "-w", "-f", dir.file("ISO-8859-1"), "-i", dir.file("C.src"),
                   dir.file("out/iso/C.x")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(file_exists(dir.file("out/iso/C.utf8")));
}

}  // namespace
