// localedef -g: every pair of a creation list, failures reported per pair.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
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
    // Two pairs may share a line; the unpaired word of the last line is an
    // error of its own and shifts nothing.
    auto r = batch("good.src ISO-8859-1\nbad ISO-8859-1\n  warn UTF-8.cm nomap.src ISO-8859-1\n"
                   "good.src nosuch\nlonely\n",
                   {"--notes"});
    EXPECT_EQ(r.status, 4) << r.err;
    EXPECT_EQ(r.out,
              "[1/5] creating locale good.ISO-8859-1\n"
              "[2/5] creating locale bad.ISO-8859-1\n"
              "[3/5] creating locale warn.UTF-8\n"
              "[4/5] creating locale nomap.ISO-8859-1\n"
              "[5/5] creating locale good.nosuch\n");
    // The list is read before anything is compiled.
    EXPECT_EQ(r.err.rfind(dir.file("list") + ":5: Error 530: lonely has no character map: a line "
                                             "holds pairs of a locale and a character map\n"
                                             "\t\tlonely\n\t\t^^^^^^\n",
                          0),
              0u)
        << r.err;
    // The shared map is read once.
    EXPECT_EQ(count(r.err, "good.ISO-8859-1: Note 801: processing character set description file " +
                               dir.file("cm/ISO-8859-1") + "\n"),
              1u)
        << r.err;
    EXPECT_EQ(count(r.err, "Note 801: processing character set description file " +
                               dir.file("cm/ISO-8859-1") + "\n"),
              1u);
    EXPECT_NE(r.err.find("bad.ISO-8859-1: " + dir.file("src/bad") +
                         ":2: Error 312: wrong section name in END directive\n"),
              std::string::npos);
    EXPECT_NE(r.err.find("Unable to create locale bad.ISO-8859-1 : abort.\n"), std::string::npos);
    // A source or map that cannot be opened fails before the source is
    // read: the report names the error and the system's reason.
    const std::string no_src = "locale source " + dir.file("src/nomap.src") +
                               " could not be opened for reading: No such file or directory\n";
    EXPECT_NE(r.err.find("nomap.ISO-8859-1: Error 500: " + no_src +
                         "Unable to create locale nomap.ISO-8859-1 : " + no_src),
              std::string::npos);
    const std::string no_map = "character map " + dir.file("cm/nosuch") +
                               " could not be opened for reading: No such file or directory\n";
    EXPECT_NE(r.err.find("good.nosuch: Error 500: " + no_map +
                         "Unable to create locale good.nosuch : " + no_map),
              std::string::npos)
        << r.err;
    EXPECT_EQ(count(r.err, "Unable to create locale"), 3u);
    // The whole list is done first; the summary ends the output.
    const std::string summary =
        "2 of 5 locales created; not created: bad.ISO-8859-1 nomap.ISO-8859-1 good.nosuch; "
        "1 malformed line of the creation list skipped\n";
    ASSERT_GE(r.err.size(), summary.size());
    EXPECT_EQ(r.err.substr(r.err.size() - summary.size()), summary) << r.err;

    EXPECT_TRUE(file_exists(dir.file("out/good.ISO-8859-1/LC_NUMERIC")));
    // A failed locale leaves no directory.
    EXPECT_FALSE(file_exists(dir.file("out/bad.ISO-8859-1")));
    // Warnings do not stop a batch locale; they name it.
    EXPECT_NE(r.err.find("warn.UTF-8: " + dir.file("src/warn") + ":2: Warning 707: "),
              std::string::npos);
    EXPECT_TRUE(file_exists(dir.file("out/warn.UTF-8/LC_NUMERIC")));
    EXPECT_TRUE(file_exists(dir.file("out/warn.UTF-8/LC_CTYPE")));
    EXPECT_EQ(r.err.find("Warnings occurred"), std::string::npos);
    EXPECT_FALSE(file_exists(dir.file("out/nomap.ISO-8859-1")));
    EXPECT_FALSE(file_exists(dir.file("out/lonely")));
}

// Exit status, standard output and the exact standard error of a batch: a
// counter per pair, then the summary: on the standard output when all were
// created, else on the standard error with status 4.
TEST_F(Batch, StatusAndSummary) {
    const std::string bad = dir.file("src/bad"), missing = dir.file("src/missing");
    const std::string list = dir.file("list");
    const std::string bad_report =
        "bad.ISO-8859-1: " + bad + ":2: Error 312: wrong section name in END directive\n"
        "\t\tEND LC_TIME\n\t\t    ^^^^^^^\n"
        "Unable to create locale bad.ISO-8859-1 : abort.\n";
    const std::string no_src =
        "locale source " + missing + " could not be opened for reading: No such file or directory\n";
    const std::string missing_report = "missing.ISO-8859-1: Error 500: " + no_src +
                                       "Unable to create locale missing.ISO-8859-1 : " + no_src;
    const std::string unpaired = ": Error 530: good.src has no character map: a line holds pairs "
                                 "of a locale and a character map\n";
    struct {
        std::string list;
        int status;
        std::string out, err;
    } cases[] = {
        {"good.src ISO-8859-1 C UTF-8.cm\n", 0,
         "[1/2] creating locale good.ISO-8859-1\n[2/2] creating locale C.UTF-8\n"
         "2 of 2 locales created\n",
         ""},
        {"good.src ISO-8859-1\nbad ISO-8859-1\nmissing ISO-8859-1\n", 4,
         "[1/3] creating locale good.ISO-8859-1\n[2/3] creating locale bad.ISO-8859-1\n"
         "[3/3] creating locale missing.ISO-8859-1\n",
         bad_report + missing_report +
             "1 of 3 locales created; not created: bad.ISO-8859-1 missing.ISO-8859-1\n"},
        {"missing ISO-8859-1\n", 4, "[1/1] creating locale missing.ISO-8859-1\n",
         missing_report + "0 of 1 locales created; not created: missing.ISO-8859-1\n"},
        // Comments, blank lines and CRLF ends are no pairs.
        {"# the list\n\n   \t\n  # indented\ngood.src ISO-8859-1 # why\r\nC UTF-8.cm\r\n", 0,
         "[1/2] creating locale good.ISO-8859-1\n[2/2] creating locale C.UTF-8\n"
         "2 of 2 locales created\n",
         ""},
        // A pair spanning two lines is two malformed lines, and a line
        // with an unpaired word is skipped whole; the lines around them
        // keep their pairs.
        {"C ISO-8859-1\ngood.src\nISO-8859-1\nC UTF-8.cm good.src ISO-8859-1 good.src\n", 4,
         "[1/1] creating locale C.ISO-8859-1\n",
         list + ":2" + unpaired + "\t\tgood.src\n\t\t^^^^^^^^\n" + list +
             ":3: Error 530: ISO-8859-1 has no character map: a line holds pairs of a locale and "
             "a character map\n\t\tISO-8859-1\n\t\t^^^^^^^^^^\n" +
             list + ":4" + unpaired +
             "\t\tC UTF-8.cm good.src ISO-8859-1 good.src\n\t\t                               ^^^^^^^^\n"
             "1 of 1 locales created; 3 malformed lines of the creation list skipped\n"},
        {" \n\n", 0, "0 of 0 locales created\n", ""},
    };
    for (const auto& c : cases) {
        auto r = batch(c.list, {"-w"});
        EXPECT_EQ(r.status, c.status) << c.list;
        EXPECT_EQ(r.out, c.out) << c.list;
        EXPECT_EQ(r.err, c.err) << c.list;
    }
    EXPECT_TRUE(file_exists(dir.file("out/good.ISO-8859-1/LC_NUMERIC")));
}

// The host's SUPPORTED form: the first word a locale name; its source is
// the name without the code set, with the modifier. A file of the full name
// is still the source (today's form, a source named de_DE.src).
TEST_F(Batch, SupportedFormNamesTheSource) {
    write_file(dir.file("src/de_DE"), "LC_NUMERIC\ndecimal_point \"<comma>\"\nEND LC_NUMERIC\n");
    write_file(dir.file("src/de_DE@euro"),
               "LC_NUMERIC\ndecimal_point \"<period>\"\nEND LC_NUMERIC\n");
    auto r = batch("de_DE.UTF-8 UTF-8.cm\nde_DE@euro ISO-8859-1\nde_DE ISO-8859-1\n"
                   "fr_FR.UTF-8 UTF-8.cm\n",
                   {"-w"});
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.out,
              "[1/4] creating locale de_DE.UTF-8\n"
              "[2/4] creating locale de_DE.ISO-8859-1@euro\n"
              "[3/4] creating locale de_DE.ISO-8859-1\n"
              "[4/4] creating locale fr_FR.UTF-8\n");
    // No source for a name: the failure names the word of the list.
    const std::string no_src = "locale source " + dir.file("src/fr_FR.UTF-8") +
                               " could not be opened for reading: No such file or directory\n";
    EXPECT_EQ(r.err, "fr_FR.UTF-8: Error 500: " + no_src +
                         "Unable to create locale fr_FR.UTF-8 : " + no_src +
                         "3 of 4 locales created; not created: fr_FR.UTF-8\n");
    const std::string de = vxtest::read_file(dir.file("out/de_DE.ISO-8859-1/LC_NUMERIC"));
    const std::string euro = vxtest::read_file(dir.file("out/de_DE.ISO-8859-1@euro/LC_NUMERIC"));
    EXPECT_FALSE(de.empty());
    EXPECT_NE(de, euro);
    // The source named by the code set form is the plain one.
    r = batch("good.src ISO-8859-1\nde_DE.ISO-8859-1@euro ISO-8859-1\n", {"-w"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "[1/2] creating locale good.ISO-8859-1\n"
              "[2/2] creating locale de_DE.ISO-8859-1@euro\n"
              "2 of 2 locales created\n");
    EXPECT_EQ(vxtest::read_file(dir.file("out/de_DE.ISO-8859-1@euro/LC_NUMERIC")), euro);
    EXPECT_EQ(vxtest::read_file(dir.file("out/good.ISO-8859-1/LC_NUMERIC")), de);
}

// -r, -s and -d are checked before the list is read or any pair compiled.
TEST_F(Batch, DirectoriesAreCheckedFirst) {
    write_file(dir.file("list"), "good.src ISO-8859-1\nlonely\n");
    write_file(dir.file("plain"), "");
    mkdir(dir.file("locked").c_str(), 0555);
    struct {
        const char* option;
        std::string value;
        std::string err;
        bool needs_non_root;
    } cases[] = {
        {"-r", dir.file("nocm"),
         "Error 531: character map directory " + dir.file("nocm") +
             "/ (-r) cannot be used: No such file or directory\n",
         false},
        {"-s", dir.file("plain"),
         "Error 531: source directory " + dir.file("plain") + "/ (-s) cannot be used: Not a "
                                                              "directory\n",
         false},
        {"-d", dir.file("nodir") + "/",
         "Error 531: output directory " + dir.file("nodir") +
             "/ (-d) cannot be used: No such file or directory\n",
         false},
        {"-d", dir.file("locked"),
         "Error 531: output directory " + dir.file("locked") +
             "/ (-d) cannot be used: Permission denied\n",
         true},
    };
    for (const auto& c : cases) {
        if (c.needs_non_root && geteuid() == 0) continue;  // root may write anywhere
        std::vector<std::string> args = {"-g", "-m", dir.file("list"), "-r", dir.file("cm"),
                                         "-s", dir.file("src"), "-d", dir.file("out")};
        for (std::size_t i = 3; i < args.size(); i += 2)
            if (args[i] == c.option) args[i + 1] = c.value;
        auto r = vxtest::localedef(args);
        EXPECT_EQ(r.status, 4) << c.option;
        EXPECT_EQ(r.out, "") << c.option;
        EXPECT_EQ(r.err, c.err) << c.option;
    }
    EXPECT_FALSE(file_exists(dir.file("out/good.ISO-8859-1")));
}

// The host's own SUPPORTED lines, as they are, with its sources and
// compressed maps.
TEST(BatchHost, SupportedLinesCompile) {
    const std::string i18n = "/usr/share/i18n";
    if (!file_exists(i18n + "/SUPPORTED") || !file_exists(i18n + "/locales/de_DE") ||
        !file_exists(i18n + "/charmaps/ISO-8859-15.gz") ||
        !file_exists(i18n + "/charmaps/ISO-8859-1.gz"))
        GTEST_SKIP() << "no host locale data";
    std::istringstream all(vxtest::read_file(i18n + "/SUPPORTED"));
    std::string line, picked;
    while (std::getline(all, line))
        if (line == "de_DE ISO-8859-1" || line == "de_DE@euro ISO-8859-15" || line[0] == '#')
            picked += line + "\n";
    if (picked.find("de_DE@euro") == std::string::npos) GTEST_SKIP() << "no de_DE@euro line";
    TempDir dir;
    write_file(dir.file("list"), "# picked from the host's SUPPORTED\n\n" + picked);
    mkdir(dir.file("out").c_str(), 0755);
    auto r = vxtest::localedef({"-w", "-g", "-j", "2", "-m", dir.file("list"), "-r",
                                i18n + "/charmaps", "-s", i18n + "/locales", "-d", dir.file("out")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("creating locale de_DE.ISO-8859-1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("creating locale de_DE.ISO-8859-15@euro\n"), std::string::npos);
    EXPECT_NE(r.out.find("2 of 2 locales created\n"), std::string::npos);
    for (const char* f : {"LC_CTYPE", "LC_COLLATE", "LC_MONETARY", "LC_NUMERIC", "LC_TIME",
                          "LC_MESSAGES"}) {
        EXPECT_TRUE(file_exists(dir.file(std::string("out/de_DE.ISO-8859-1/") + f))) << f;
        EXPECT_TRUE(file_exists(dir.file(std::string("out/de_DE.ISO-8859-15@euro/") + f))) << f;
    }
}

// The whole of the host's SUPPORTED file, as it is: every pair is created.
// Minutes and some GB of scratch space, so only when asked (VX_SURVEY=1).
TEST(BatchHost, WholeSupportedFileCompiles) {
    const std::string i18n = "/usr/share/i18n";
    if (!std::getenv("VX_SURVEY")) GTEST_SKIP() << "set VX_SURVEY=1 to compile every pair";
    if (!file_exists(i18n + "/SUPPORTED")) GTEST_SKIP() << "no host locale data";
    std::istringstream all(vxtest::read_file(i18n + "/SUPPORTED"));
    std::size_t pairs = 0;
    for (std::string line; std::getline(all, line);)
        if (line.find_first_not_of(" \t") != std::string::npos && line[0] != '#') ++pairs;
    TempDir dir;
    mkdir(dir.file("out").c_str(), 0755);
    auto r = vxtest::localedef({"-w", "-g", "-j", "4", "-m", i18n + "/SUPPORTED", "-r",
                                i18n + "/charmaps", "-s", i18n + "/locales", "-d", dir.file("out")});
    EXPECT_EQ(r.status, 0) << r.err.substr(0, 4096);
    EXPECT_EQ(r.err, "");
    const std::string summary =
        std::to_string(pairs) + " of " + std::to_string(pairs) + " locales created\n";
    ASSERT_GE(r.out.size(), summary.size());
    EXPECT_EQ(r.out.substr(r.out.size() - summary.size()), summary);
}

TEST_F(Batch, MissingList) {
    auto r = run({vxtest::localedef_path(), "-g", "-m", dir.file("nolist"), "-r", dir.file("cm"), "-s",
             dir.file("src"), "-d", dir.file("out")});
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Error 109: the generation list '" + dir.file("nolist") +
                         "' could not be opened\n");
}

TEST_F(Batch, AliasesInBatch) {
    auto r = batch("C UTF-8.cm\n", {"--aliases"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "[1/1] creating locale C.UTF-8\n1 of 1 locales created\n");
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
    EXPECT_EQ(r.out,
              "[1/2] creating locale good.ISO-8859-1\n[2/2] creating locale C.ISO-8859-1\n"
              "2 of 2 locales created\n");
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
        EXPECT_NE(r.out.find("] creating locale " + name + "\n"), std::string::npos) << name;
    }
    EXPECT_GE(pairs, 5u);
}

}  // namespace

namespace {

// The code set goes before the modifier, as names are written and looked
// up; the locale is then found under any spelling of its code set.
TEST_F(Batch, ModifierAfterTheCodeSet) {
    write_file(dir.file("src/good@euro"), vxtest::read_file(dir.file("src/good.src")));
    auto r = batch("good@euro ISO-8859-1\ngood@euro UTF-8.cm\n");
    EXPECT_EQ(r.status, 0) << r.err;
    for (const char* name : {"good.ISO-8859-1@euro", "good.UTF-8@euro"})
        EXPECT_NE(r.out.find(std::string("creating locale ") + name + "\n"), std::string::npos)
            << r.out;
    EXPECT_TRUE(file_exists(dir.file("out/good.ISO-8859-1@euro/LC_NUMERIC")));
    EXPECT_TRUE(file_exists(dir.file("out/good.UTF-8@euro/LC_NUMERIC")));
    for (const char* name : {"good.ISO-8859-1@euro", "good.iso88591@euro", "good.utf8@euro"}) {
        vxtest::RunOptions o;
        o.set_env = {"VXSTD_LOCALE_ROOT=" + dir.file("out"), std::string("LC_ALL=") + name};
        auto q = run({vxtest::locale_path(), "decimal_point"}, o);
        EXPECT_EQ(q.out, "\",\"\n") << name;
        EXPECT_EQ(q.err, "") << name;
    }
}

}  // namespace
