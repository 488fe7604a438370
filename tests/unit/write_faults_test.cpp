// Every write and every commit of every database failing in turn, as a full
// disk would make them fail: the compile ends with error 520 (exit status 4
// in main), leaves no temporary and nothing of the locale, and an earlier
// build of the locale stays whole. The files beside the locale directory
// (the codeset database, a shared LC_CTYPE file) are complete or absent.
#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <ios>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "localedef/driver/compile_session.h"
#include "localedef/driver/pipeline.h"
#include "localedef/scanner/diag.h"
#include "tests/support/failing_output_files.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;
using vxtest::read_file;
using vxtest::TempDir;
using vxtest::write_file;

namespace {

const std::string src_dir = VX_SOURCE_DIR;

// Path below the output directory -> its bytes, or "-> target" for a link.
using tree_t = std::map<std::string, std::string>;

// Copies of a tree keep links to the first one's files: only names count.
tree_t snapshot(const std::string& root) { return vxtest::tree_snapshot(root, true); }

// Leftover temporaries of the writer are hidden files.
std::vector<std::string> hidden_files(const tree_t& t) {
    std::vector<std::string> h;
    for (const auto& [rel, bytes] : t)
        if (fs::path(rel).filename().string().front() == '.') h.push_back(rel);
    return h;
}

// What one compile ended with.
struct run_t {
    bool io_failure = false;
    std::string other;  // any other exception
    long writes = 0;    // writes done, when no failure was asked for
    long commits = 0;   // commits done, likewise
    long renames = 0;   // renames and exchanges done, likewise
};

// Compiles `source` with `map` into <out>/loc, in process, quietly; with
// fail_at > 0 that write fails, with fail_commit > 0 that commit.
run_t compile(const std::string& source, const std::string& map, const std::string& out,
              long fail_at, long fail_commit = 0, long fail_rename = 0) {
    vxtest::FailingOutputFiles files;
    const long budget = LONG_MAX;
    files.fail_at_write = fail_at > 0 ? fail_at : budget;
    files.fail_at_commit = fail_commit > 0 ? fail_commit : budget;
    files.fail_at_rename = fail_rename > 0 ? fail_rename : budget;
    CompileSession session(files);
    issue_diag(700, false, nullptr, nullptr);  // -w
    run_t r;
    testing::internal::CaptureStderr();
    try {
        LocaleOptions o;
        o.source = source;
        o.charmap = map;
        o.output_dir = out + "/";
        o.name = "loc";
        o.force = true;
        create_locale(session, o);
    } catch (const loc_exception& e) {
        if (std::string(e.what()).rfind("could not write ", 0) == 0)
            r.io_failure = true;
        else
            r.other = e.what();
    } catch (const std::exception& e) {
        r.other = e.what();
    }
    const std::string err = testing::internal::GetCapturedStderr();
    if (r.io_failure) {
        EXPECT_NE(err.find("Error 520: could not write "), std::string::npos) << err;
    }
    if (fail_at <= 0) r.writes = budget - files.fail_at_write;
    if (fail_commit <= 0) r.commits = budget - files.fail_at_commit;
    if (fail_rename <= 0) r.renames = budget - files.fail_at_rename;
    return r;
}

bool is_link(const std::string& entry) { return entry.rfind("-> ", 0) == 0; }

struct config_t {
    const char* name;
    std::string source;       // the locale compiled
    std::string old_source;   // an earlier version of it, for rebuilds
    std::string map;
};

// The fixture with every category, and a variant of it where every category
// database differs.
std::string full_source() { return read_file(src_dir + "/tests/fixtures/fuzz/full_XX"); }

std::string changed(std::string s) {
    const std::vector<std::pair<std::string, std::string>> edits = {
        {"punct   <comma>;<period>;<semicolon>;<hyphen>", "punct   <comma>;<period>;<semicolon>"},
        {"<b>     <b>;<b>;IGNORE", "<b>     <b>;<b>;<b>"},
        {"int_frac_digits     2", "int_frac_digits     3"},
        {"grouping        3;-1", "grouping        4;-1"},
        {"\"Sonntag\"", "\"Sonntage\""},
        {"\"^[nN]\"", "\"^[nNx]\""},
    };
    // A source without some of the sections keeps the others' edits.
    for (const auto& [from, to] : edits) {
        const std::string::size_type at = s.find(from);
        if (at != std::string::npos) s.replace(at, from.size(), to);
    }
    return s;
}

// The files beside the locale directory: the codeset database, a shared
// LC_CTYPE file.
bool beside(const std::string& rel) { return rel.find('/') == std::string::npos; }

// The clean builds of a locale and of its earlier version.
struct builds_t {
    std::string source, map;
    std::string old_dir;  // the earlier build
    tree_t clean_tree, old_tree;
    long writes = 0, commits = 0, renames = 0;
};

// After a failure into an empty output directory: nothing of the locale,
// no temporary, and the files beside it complete ones.
void expect_nothing_of_the_locale(const builds_t& b, const tree_t& got) {
    EXPECT_EQ(hidden_files(got), std::vector<std::string>());
    for (const auto& [rel, bytes] : got) {
        ASSERT_TRUE(beside(rel)) << rel << " of a locale that failed";
        ASSERT_TRUE(b.clean_tree.count(rel)) << rel;
        EXPECT_EQ(bytes, b.clean_tree.at(rel)) << rel << " is not the complete database";
    }
}

// The same failure over the earlier version of the locale: the tree is
// exactly the earlier one (the files beside the locale exist already and
// stay as they are); a run that needs fewer writes is the new locale.
void expect_rebuild_old_or_new(const builds_t& b, long fail_write, long fail_commit,
                               long fail_rename) {
    TempDir rebuild;
    fs::copy(b.old_dir, rebuild.path(),
             fs::copy_options::recursive | fs::copy_options::copy_symlinks |
                 fs::copy_options::overwrite_existing);
    const run_t rr =
        compile(b.source, b.map, rebuild.path(), fail_write, fail_commit, fail_rename);
    const tree_t after = snapshot(rebuild.path());
    EXPECT_EQ(hidden_files(after), std::vector<std::string>());
    if (rr.io_failure) {
        EXPECT_EQ(after, b.old_tree) << "a failed rebuild changed the locale";
        return;
    }
    EXPECT_EQ(rr.other, "");
    for (const auto& [rel, bytes] : after) {
        if (beside(rel))
            EXPECT_EQ(bytes, b.old_tree.at(rel)) << rel;
        else
            EXPECT_EQ(bytes, b.clean_tree.at(rel)) << rel;
    }
}

// Clean builds of the new and the earlier version.
void build_both(const config_t& c, const std::string& source, const std::string& old_source,
                const std::string& clean_dir, const std::string& old_dir, builds_t& b) {
    b.source = source;
    b.map = c.map;
    const run_t clean = compile(source, c.map, clean_dir, 0);
    ASSERT_FALSE(clean.io_failure);
    ASSERT_EQ(clean.other, "");
    b.clean_tree = snapshot(clean_dir);
    b.writes = clean.writes;
    b.commits = clean.commits;
    b.renames = clean.renames;
    // Every category and the codeset database (and the shared file).
    ASSERT_GE(b.commits, 7);
    b.old_dir = old_dir;
    ASSERT_EQ(compile(old_source, c.map, old_dir, 0).other, "");
    b.old_tree = snapshot(old_dir);
    for (const auto& [rel, bytes] : b.old_tree)
        if (!beside(rel) && !is_link(bytes) && b.clean_tree.count(rel)) {
            EXPECT_NE(bytes, b.clean_tree.at(rel)) << rel << " is the same in both versions";
        }
}

class WriteFaults : public testing::TestWithParam<int> {
protected:

    // Writes the config's sources into `dir`; returns their paths.
    std::pair<std::string, std::string> sources(const config_t& c) {
        const std::string s = files.file("src_" + std::string(c.name));
        const std::string o = files.file("old_" + std::string(c.name));
        write_file(s, c.source);
        write_file(o, c.old_source);
        // The bundled sources copy each other and include a file of their own.
        for (const auto& e : fs::directory_iterator(src_dir + "/nls/src"))
            fs::copy_file(e.path(), files.file(e.path().filename().string()),
                          fs::copy_options::skip_existing);
        return {s, o};
    }

    config_t config() {
        const std::string full = full_source();
        const std::string latin1 = src_dir + "/nls/charmaps/ISO-8859-1";
        const std::string fx = src_dir + "/tests/fixtures/fuzz/";
        // LC_CTYPE copied from a locale of its own: a shared LC_CTYPE file
        // beside the locale directories and a link to it.
        const std::string ctype_copy = "LC_CTYPE\ncopy \"" + files.file("shared_XX") +
                                       "\"\nEND LC_CTYPE\n";
        std::string rest = full.substr(full.find("END LC_CTYPE\n") + 13);
        write_file(files.file("shared_XX"), full);
        switch (GetParam()) {
        case 0: return {"latin1", full, changed(full), latin1};
        case 1: return {"utf8", full, changed(full), fx + "UTF-8"};
        case 2: return {"eucjp", full, changed(full), fx + "EUC-JP"};
        case 3: return {"shared_ctype", ctype_copy + rest, ctype_copy + changed(rest), latin1};
        default:
            // The bundled de_DE over an earlier build of the fixture.
            return {"bundled", read_file(src_dir + "/nls/src/de_DE"), full, latin1};
        }
    }

    // The config and clean builds of both of its versions.
    void prepare() {
        c = config();
        const auto [source, old_source] = sources(c);
        build_both(c, source, old_source, clean_dir.path(), old_dir.path(), b);
    }

    TempDir files;
    config_t c;
    TempDir clean_dir, old_dir;
    builds_t b;
};

// Run `r` failed at that write or commit into the empty directory `fresh`:
// nothing of the locale there; and over the earlier locale it stays whole.
void expect_failure(const builds_t& b, const run_t& r, long fail_write, long fail_commit,
                    long fail_rename,
                    const std::string& fresh) {
    ASSERT_TRUE(r.io_failure) << r.other;
    ASSERT_NO_FATAL_FAILURE(expect_nothing_of_the_locale(b, snapshot(fresh)));
    ASSERT_NO_FATAL_FAILURE(expect_rebuild_old_or_new(b, fail_write, fail_commit, fail_rename));
}

TEST_P(WriteFaults, EveryWriteFailingInTurn) {
    ASSERT_NO_FATAL_FAILURE(prepare());
    RecordProperty("writes", std::to_string(b.writes));
    for (long k = 1;; ++k) {
        SCOPED_TRACE("write " + std::to_string(k) + " of " + std::to_string(b.writes));
        TempDir fresh;
        const run_t r = compile(b.source, c.map, fresh.path(), k);
        if (k > b.writes) {
            // Past the last write: the run is the clean one.
            ASSERT_FALSE(r.io_failure);
            EXPECT_EQ(snapshot(fresh.path()), b.clean_tree);
            break;
        }
        ASSERT_NO_FATAL_FAILURE(expect_failure(b, r, k, 0, 0, fresh.path()));
    }
}

// The rename that puts a complete database in place fails, for each
// database in turn.
TEST_P(WriteFaults, CommitFailure) {
    ASSERT_NO_FATAL_FAILURE(prepare());
    for (long k = 1; k <= b.commits; ++k) {
        SCOPED_TRACE("commit " + std::to_string(k) + " of " + std::to_string(b.commits));
        TempDir fresh;
        ASSERT_NO_FATAL_FAILURE(
            expect_failure(b, compile(b.source, c.map, fresh.path(), 0, k), 0, k, 0, fresh.path()));
    }
}

// Every rename failing in turn: those that put a database in place, and
// the one that puts the locale directory in place (over the earlier
// locale, the exchange with it).
TEST_P(WriteFaults, RenameFailure) {
    ASSERT_NO_FATAL_FAILURE(prepare());
    // Each database, and the locale directory.
    ASSERT_GT(b.renames, b.commits);
    for (long k = 1; k <= b.renames; ++k) {
        SCOPED_TRACE("rename " + std::to_string(k) + " of " + std::to_string(b.renames));
        TempDir fresh;
        ASSERT_NO_FATAL_FAILURE(expect_failure(b, compile(b.source, c.map, fresh.path(), 0, 0, k),
                                               0, 0, k, fresh.path()));
    }
}

// Without an LC_CTYPE section the codeset database is the first file
// committed: its failing rename leaves nothing behind either.
TEST(WriteFaultsCodeset, CommitFailure) {
    std::string full = full_source();
    const std::string::size_type from = full.find("LC_CTYPE\n");
    const std::string::size_type to = full.find("END LC_CTYPE\n") + 13;
    ASSERT_NE(from, std::string::npos);
    full.erase(from, to - from);
    TempDir files, out;
    write_file(files.file("src"), full);
    const std::string map = src_dir + "/nls/charmaps/ISO-8859-1";
    EXPECT_TRUE(compile(files.file("src"), map, out.path(), 0, 1).io_failure);
    EXPECT_EQ(snapshot(out.path()), tree_t());
    // And the run after it writes the codeset database and the categories.
    EXPECT_EQ(compile(files.file("src"), map, out.path(), 0).other, "");
    const tree_t after = snapshot(out.path());
    EXPECT_EQ(after.count("ISO-8859-1"), 1u);
    EXPECT_EQ(after.count("loc/LC_COLLATE"), 1u);
    EXPECT_EQ(hidden_files(after), std::vector<std::string>());
}

// The program itself under a file-size limit (SIGXFSZ is ignored, so the
// write fails as on a full disk): error 520 naming the file and the
// system's reason, exit status 4, the earlier locale whole; or, under a
// limit the run stays within, the new locale.
TEST_P(WriteFaults, FileSizeLimitOverAnEarlierLocale) {
    ASSERT_NO_FATAL_FAILURE(prepare());
    std::size_t largest = 0;
    for (const auto& [rel, bytes] : b.clean_tree) largest = std::max(largest, bytes.size());
    // 512-byte blocks, from one up to past the largest database.
    for (std::size_t blocks = 1;; blocks *= 4) {
        SCOPED_TRACE(std::to_string(blocks) + " blocks");
        for (const bool over_old : {false, true}) {
            TempDir out;
            if (over_old)
                fs::copy(old_dir.path(), out.path(),
                         fs::copy_options::recursive | fs::copy_options::copy_symlinks |
                             fs::copy_options::overwrite_existing);
            const vxtest::RunResult r = vxtest::run(
                {"/bin/sh", "-c", "ulimit -f " + std::to_string(blocks) + " && exec \"$@\"", "sh",
                 vxtest::localedef_path(), "-w", "-c", "-f", c.map, "-i", b.source,
                 out.file("loc")});
            const tree_t after = snapshot(out.path());
            EXPECT_EQ(hidden_files(after), std::vector<std::string>());
            if (r.status == 0) {
                for (const auto& [rel, bytes] : after)
                    EXPECT_EQ(bytes, over_old && beside(rel) ? b.old_tree.at(rel)
                                                             : b.clean_tree.at(rel))
                        << rel;
                continue;
            }
            EXPECT_EQ(r.status, 4) << r.err;
            EXPECT_EQ(r.err.rfind("Error 520: could not write " + out.path() + "/", 0), 0u)
                << r.err;
            EXPECT_NE(r.err.find(": File too large\n"), std::string::npos) << r.err;
            if (over_old)
                EXPECT_EQ(after, b.old_tree);
            else
                expect_nothing_of_the_locale(b, after);
        }
        if (blocks * 512 > largest) break;
    }
}

std::string config_name(const testing::TestParamInfo<int>& i) {
    static const char* const names[] = {"Latin1", "Utf8", "EucJp", "SharedCtype", "BundledDeDe"};
    return names[i.param];
}

INSTANTIATE_TEST_SUITE_P(Maps, WriteFaults, testing::Values(0, 1, 2, 3, 4), config_name);

}  // namespace
