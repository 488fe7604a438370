// localedef -g: every pair of a creation list, failures reported per pair.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

using vxtest::file_exists;
using vxtest::run;
using vxtest::TempDir;
using vxtest::write_file;

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

class Batch : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* d : {"cm", "src", "out"}) mkdir(dir.file(d).c_str(), 0755);
        vxtest::make_charmap("ISO-8859-1", dir.file("cm/ISO-8859-1"));
        vxtest::make_charmap("UTF-8", dir.file("cm/UTF-8.cm"), {"--range", "0-FF"});
        write_file(dir.file("src/good.src"), "LC_NUMERIC\ndecimal_point \"<comma>\"\nEND LC_NUMERIC\n");
        write_file(dir.file("src/bad"), "LC_NUMERIC\nEND LC_TIME\n");
        write_file(dir.file("src/warn"),
                   "LC_CTYPE\nupper A;B\nEND LC_CTYPE\nLC_NUMERIC\nEND LC_NUMERIC\n");
        write_file(dir.file("src/C"), "LC_NUMERIC\nEND LC_NUMERIC\n");
    }

    vxtest::RunResult batch(const std::string& list, std::vector<std::string> extra = {},
                            const vxtest::RunOptions& opts = {}) {
        write_file(dir.file("list"), list);
        extra.insert(extra.end(), {"-g", "-m", dir.file("list"), "-r", dir.file("cm"), "-s",
                                   dir.file("src"), "-d", dir.file("out")});
        return vxtest::localedef(extra, opts);
    }

    TempDir dir;
};

TEST_F(Batch, CompilesEveryPairAndReportsFailures) {
    // Pairs span and share lines; the final lone word is ignored.
    auto r = batch("good.src ISO-8859-1 bad\nISO-8859-1\n  warn UTF-8.cm nomap.src ISO-8859-1\n"
                   "good.src nosuch lonely\n",
                   {"--notes"});
    EXPECT_EQ(r.status, 4) << r.err;
    EXPECT_EQ(r.out,
              "creating locale good.ISO-8859-1\n"
              "creating locale bad.ISO-8859-1\n"
              "creating locale warn.UTF-8\n"
              "creating locale nomap.ISO-8859-1\n"
              "creating locale good.nosuch\n");
    // The shared map is read once.
    EXPECT_EQ(count(r.err, "Note 801: processing character set description file " +
                               dir.file("cm/ISO-8859-1") + "\n"),
              1u)
        << r.err;
    EXPECT_NE(r.err.find("Error 312: wrong section name in END directive\n"), std::string::npos);
    EXPECT_NE(r.err.find("Unable to create locale bad.ISO-8859-1 : abort.\n"), std::string::npos);
    // A source or map that cannot be opened fails before the source is
    // read: the report names the error and the system's reason.
    EXPECT_NE(r.err.find("Error 500: " + dir.file("src/nomap.src") +
                         " could not be opened for reading\n"
                         "Unable to create locale nomap.ISO-8859-1 : " + dir.file("src/nomap.src") +
                         " could not be opened for reading: No such file or directory\n"),
              std::string::npos);
    EXPECT_NE(r.err.find("Error 500: " + dir.file("cm/nosuch") + " could not be opened for reading\n"
                         "Unable to create locale good.nosuch : " + dir.file("cm/nosuch") +
                         " could not be opened for reading: No such file or directory\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(count(r.err, "Unable to create locale"), 3u);
    // The whole list is done first; the summary ends the output.
    const std::string summary =
        "2 of 5 locales created; not created: bad.ISO-8859-1 nomap.ISO-8859-1 good.nosuch\n";
    ASSERT_GE(r.err.size(), summary.size());
    EXPECT_EQ(r.err.substr(r.err.size() - summary.size()), summary) << r.err;

    EXPECT_TRUE(file_exists(dir.file("out/good.ISO-8859-1/LC_NUMERIC")));
    // A failed locale leaves no directory.
    EXPECT_FALSE(file_exists(dir.file("out/bad.ISO-8859-1")));
    // Warnings do not stop a batch locale.
    EXPECT_NE(r.err.find("Warning 707: "), std::string::npos);
    EXPECT_TRUE(file_exists(dir.file("out/warn.UTF-8/LC_NUMERIC")));
    EXPECT_TRUE(file_exists(dir.file("out/warn.UTF-8/LC_CTYPE")));
    EXPECT_EQ(r.err.find("Warnings occurred"), std::string::npos);
    EXPECT_FALSE(file_exists(dir.file("out/nomap.ISO-8859-1")));
    EXPECT_FALSE(file_exists(dir.file("out/lonely")));
}

// Exit status and the exact standard error of a batch: 4 and a summary
// whenever some pair was not created.
TEST_F(Batch, StatusAndSummary) {
    const std::string bad = dir.file("src/bad"), missing = dir.file("src/missing");
    const std::string bad_report =
        bad + ":2: Error 312: wrong section name in END directive\n"
              "\t\tEND LC_TIME\n\t\t    ^^^^^^^\n"
              "Unable to create locale bad.ISO-8859-1 : abort.\n";
    const std::string missing_report =
        "Error 500: " + missing + " could not be opened for reading\n"
        "Unable to create locale missing.ISO-8859-1 : " + missing +
        " could not be opened for reading: No such file or directory\n";
    struct {
        std::string list;
        int status;
        std::string err;
    } cases[] = {
        {"good.src ISO-8859-1 C UTF-8.cm\n", 0, ""},
        {"good.src ISO-8859-1 bad ISO-8859-1 missing ISO-8859-1\n", 4,
         bad_report + missing_report +
             "1 of 3 locales created; not created: bad.ISO-8859-1 missing.ISO-8859-1\n"},
        {"missing ISO-8859-1\n", 4,
         missing_report + "0 of 1 locales created; not created: missing.ISO-8859-1\n"},
    };
    for (const auto& c : cases) {
        auto r = batch(c.list, {"-w"});
        EXPECT_EQ(r.status, c.status) << c.list;
        EXPECT_EQ(r.err, c.err) << c.list;
    }
    EXPECT_TRUE(file_exists(dir.file("out/good.ISO-8859-1/LC_NUMERIC")));
}

TEST_F(Batch, EmptyAndMissingLists) {
    auto r = batch(" \n\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");

    r = run({vxtest::localedef_path(), "-g", "-m", dir.file("nolist"), "-r", dir.file("cm"), "-s",
             dir.file("src"), "-d", dir.file("out")});
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Error 109: the generation list '" + dir.file("nolist") +
                         "' could not be opened\n");
}

TEST_F(Batch, AliasesInBatch) {
    auto r = batch("C UTF-8.cm\n", {"--aliases"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "creating locale C.UTF-8\n");
    char buf[256];
    ssize_t n = readlink(dir.file("out/C.utf8").c_str(), buf, sizeof buf);
    ASSERT_GT(n, 0);
    EXPECT_EQ(std::string(buf, size_t(n)), "C.UTF-8");
}

// Every file and link below `root`: relative path -> bytes, or "-> target".
std::map<std::string, std::string> tree(const std::string& root) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> t;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const std::string rel = e.path().lexically_relative(root).string();
        if (e.is_symlink())
            t[rel] = "-> " + fs::read_symlink(e.path()).string();
        else if (e.is_directory())
            t[rel] = "dir";
        else
            t[rel] = vxtest::read_file(e.path().string());
    }
    return t;
}

// Pairs compiled side by side give the output, the status and the files of
// a run one after another: the reports in list order, a map's note with the
// first pair that reads it, the codeset database (which holds the
// transliteration of the first locale that writes it) and the shared
// LC_CTYPE file of a copied section written by the first pair in the list.
TEST_F(Batch, ParallelRunMatchesOneAfterAnother) {
    // The first writer of the shared files is slow to read, so that later
    // pairs reach their writers first unless they wait their turn.
    std::string comments;
    for (int i = 0; i < 60000; ++i) comments += "% a comment line to read through\n";
    const std::string numeric = "LC_NUMERIC\nEND LC_NUMERIC\n";
    write_file(dir.file("src/slow"),
               "LC_CTYPE\ntranslit_start\n<U00E4> \"<a>\"\ntranslit_end\nEND LC_CTYPE\n" +
                   comments + numeric);
    write_file(dir.file("src/other"),
               "LC_CTYPE\ntranslit_start\n<U00E4> \"<b>\"\ntranslit_end\nEND LC_CTYPE\n");
    write_file(dir.file("src/lib"), "LC_CTYPE\nupper <A>;<B>\nlower <a>;<b>\nEND LC_CTYPE\n");
    std::string copier = "LC_CTYPE\ncopy \"lib\"\nEND LC_CTYPE\n";
    write_file(dir.file("src/copy1"), copier + comments + numeric);
    write_file(dir.file("src/copy2"), copier);
    const std::string list =
        "slow ISO-8859-1 other ISO-8859-1 bad ISO-8859-1 copy1 UTF-8.cm copy2 UTF-8.cm "
        "good.src ISO-8859-1 warn UTF-8.cm nomap.src ISO-8859-1 good.src nosuch other UTF-8.cm\n";

    auto seq = batch(list, {"--notes", "-j", "1"});
    EXPECT_EQ(seq.status, 4);
    const auto files = tree(dir.file("out"));
    EXPECT_EQ(files.count("lib.ctype.UTF-8.cm"), 1u);
    EXPECT_EQ(files.at("copy2.UTF-8/LC_CTYPE"), "-> " + dir.file("out/lib.ctype.UTF-8.cm"));
    // Without scratch files for the workers' output every pair runs in this
    // process, one after another.
    vxtest::RunOptions no_scratch;
    no_scratch.set_env = {"TMPDIR=" + dir.file("no-such-dir")};
    struct {
        const char* jobs;
        vxtest::RunOptions opts;
    } cases[] = {{"2", {}}, {"3", {}}, {"16", {}}, {"4", no_scratch}};
    for (const auto& [jobs, opts] : cases) {
        std::filesystem::remove_all(dir.file("out"));
        mkdir(dir.file("out").c_str(), 0755);
        auto par = batch(list, {"--notes", "-j", jobs}, opts);
        EXPECT_EQ(par.status, seq.status) << jobs;
        EXPECT_EQ(par.out, seq.out) << jobs;
        EXPECT_EQ(par.err, seq.err) << jobs;
        EXPECT_TRUE(tree(dir.file("out")) == files) << jobs;
    }
}

TEST_F(Batch, JobsMustBeACount) {
    for (const char* jobs : {"0", "x", "2x", "-1", "1025", ""}) {
        auto r = batch("good.src ISO-8859-1\n", {"-j", jobs});
        EXPECT_EQ(r.status, 4) << jobs;
        EXPECT_EQ(r.out, "") << jobs;
        EXPECT_EQ(r.err, std::string("Error 404: invalid number of jobs '") + jobs +
                             "' (1 to 1024)\n")
            << jobs;
    }
    auto r = batch("good.src ISO-8859-1 C ISO-8859-1\n", {"-j1024"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "creating locale good.ISO-8859-1\ncreating locale C.ISO-8859-1\n");
}

// The bundled example tree compiles cleanly: every pair of its creation
// list, with at least its LC_NUMERIC database.
TEST(BatchExamples, BundledTreeCompiles) {
    TempDir out;
    const std::string nls = vxtest::bundled_nls();
    auto r = vxtest::compile_bundled(out.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("Unable to create locale"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Error"), std::string::npos) << r.err;
    std::istringstream list(vxtest::read_file(nls + "/creation_list"));
    std::string source, map;
    std::size_t pairs = 0;
    while (list >> source >> map) {
        ++pairs;
        const std::string name = source.substr(0, source.find('.')) + "." + map.substr(0, map.find('.'));
        EXPECT_TRUE(file_exists(out.file(name + "/LC_NUMERIC"))) << name;
        EXPECT_NE(r.out.find("creating locale " + name + "\n"), std::string::npos) << name;
    }
    EXPECT_GE(pairs, 5u);
}

}  // namespace
