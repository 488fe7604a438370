// Every write of every database failing in turn, as a full disk would make
// it fail: the compile ends with the stream failure (exit status 4 in main),
// leaves no temporary file and no partial database, and every database that
// is there is a complete one - the new one for the writers that ran before
// the failure, the earlier one for the others.
#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <ios>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "localedef/def/db_writer.h"
#include "localedef/driver/pipeline.h"
#include "localedef/scanner/diag.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;
using vxtest::read_file;
using vxtest::TempDir;
using vxtest::write_file;

namespace {

const std::string src_dir = VX_SOURCE_DIR;

// Path below the output directory -> its bytes, or "-> target" for a link.
using tree_t = std::map<std::string, std::string>;

tree_t snapshot(const std::string& root) {
    tree_t t;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const std::string rel = e.path().lexically_relative(root).string();
        if (e.is_symlink()) {
            // An absolute link names the output directory itself.
            std::string to = fs::read_symlink(e.path()).string();
            if (to.rfind(root + "/", 0) == 0) to = "$OUT" + to.substr(root.size());
            t[rel] = "-> " + to;
        }
        else if (e.is_regular_file()) t[rel] = read_file(e.path().string());
    }
    return t;
}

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
};

// Compiles `source` with `map` into <out>/loc, in process, quietly; with
// fail_at > 0 that write fails.
run_t compile(const std::string& source, const std::string& map, const std::string& out,
              long fail_at) {
    reset_diag_state();
    issue_diag(700, false, nullptr, nullptr);  // -w
    const long budget = LONG_MAX;
    DbWriter::fail_at_write = fail_at > 0 ? fail_at : budget;
    DbWriter::fail_at_commit = false;
    run_t r;
    testing::internal::CaptureStderr();
    try {
        create_locale(source, map, out + "/", "loc", true, false, false, false);
    } catch (const std::ios_base::failure&) {
        r.io_failure = true;
    } catch (const std::exception& e) {
        r.other = e.what();
    }
    testing::internal::GetCapturedStderr();
    if (fail_at <= 0) r.writes = budget - DbWriter::fail_at_write;
    DbWriter::fail_at_write = 0;
    return r;
}

// The databases in the order the pipeline writes them: a shared LC_CTYPE
// file and the link to it, or LC_CTYPE; the codeset database; the others.
std::vector<std::string> write_order(const tree_t& clean) {
    std::vector<std::string> order;
    for (const auto& [rel, bytes] : clean)
        if (rel.find(".ctype.") != std::string::npos) order.push_back(rel);
    for (const char* c : {"LC_CTYPE", "", "LC_MONETARY", "LC_NUMERIC", "LC_TIME", "LC_COLLATE",
                          "LC_MESSAGES"}) {
        if (*c) {
            if (clean.count(std::string("loc/") + c)) order.push_back(std::string("loc/") + c);
            continue;
        }
        for (const auto& [rel, bytes] : clean)
            if (rel.find('/') == std::string::npos && rel.find(".ctype.") == std::string::npos)
                order.push_back(rel);
    }
    return order;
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

// A compile whose first rename of a complete database fails (through the
// writer's test hook), in process and quietly; it must end with the stream
// failure.
void expect_commit_failure(const std::string& source, const std::string& map,
                           const std::string& out) {
    reset_diag_state();
    issue_diag(700, false, nullptr, nullptr);
    DbWriter::fail_at_commit = true;
    testing::internal::CaptureStderr();
    EXPECT_THROW(create_locale(source, map, out + "/", "loc", true, false, false, false),
                 std::ios_base::failure);
    testing::internal::GetCapturedStderr();
    DbWriter::fail_at_commit = false;
}

// The clean builds of a locale and of its earlier version, and the order
// their databases are written in.
struct builds_t {
    std::string source, map;
    std::string old_dir;  // the earlier build
    tree_t clean_tree, old_tree;
    std::vector<std::string> order;
};

// Compiles `source` cleanly into `dir`: the source, map, tree and writing
// order of `b`.
void build_clean(const std::string& source, const std::string& map, const std::string& dir,
                 builds_t& b) {
    ASSERT_EQ(compile(source, map, dir, 0).other, "");
    b.source = source;
    b.map = map;
    b.clean_tree = snapshot(dir);
    b.order = write_order(b.clean_tree);
}

// The files beside the locale directory: the codeset database, a shared
// LC_CTYPE file.
bool beside(const std::string& rel) { return rel.find('/') == std::string::npos; }

// After a failing write into an empty output directory (`got`): the
// databases present are complete, and they are the first ones in the
// writing order, at least as many as at the failure before.
void expect_first_databases_complete(const builds_t& b, const tree_t& got,
                                     std::size_t& done_before) {
    EXPECT_EQ(hidden_files(got), std::vector<std::string>());
    for (const auto& [rel, bytes] : got) {
        ASSERT_TRUE(b.clean_tree.count(rel)) << rel;
        EXPECT_EQ(bytes, b.clean_tree.at(rel)) << rel << " is not the complete database";
    }
    std::size_t done = 0, present = 0;
    while (done < b.order.size() && got.count(b.order[done])) ++done;
    for (const std::string& f : b.order) present += got.count(f);
    EXPECT_EQ(present, done) << "a database after the failing one";
    EXPECT_LT(done, b.order.size());
    EXPECT_GE(done, done_before) << "a later failure lost a database";
    done_before = done;
}

// Write k failing over the earlier version of the locale: each database is
// the old one or the new one, the new ones exactly those written before the
// failure.
void expect_rebuild_old_or_new(const builds_t& b, long k) {
    TempDir rebuild;
    fs::copy(b.old_dir, rebuild.path(),
             fs::copy_options::recursive | fs::copy_options::copy_symlinks |
                 fs::copy_options::overwrite_existing);
    const run_t rr = compile(b.source, b.map, rebuild.path(), k);
    const tree_t after = snapshot(rebuild.path());
    EXPECT_EQ(hidden_files(after), std::vector<std::string>());
    // The files beside the locale directory exist already and are never
    // written again.
    for (const auto& [rel, bytes] : b.old_tree) {
        if (beside(rel)) {
            EXPECT_EQ(after.count(rel) ? after.at(rel) : "", bytes) << rel;
        }
    }
    if (!rr.io_failure) {
        // Without those writes the run needs fewer.
        EXPECT_EQ(rr.other, "");
        for (const auto& [rel, bytes] : after) {
            if (!beside(rel)) {
                EXPECT_EQ(bytes, b.clean_tree.at(rel)) << rel;
            }
        }
        return;
    }
    bool still_new = true;
    for (const std::string& f : b.order) {
        if (beside(f)) continue;
        ASSERT_TRUE(after.count(f)) << f << " disappeared";
        const bool is_new = after.at(f) == b.clean_tree.at(f);
        const bool is_old = after.at(f) == b.old_tree.at(f);
        EXPECT_TRUE(is_new || is_old) << f << " is neither the earlier nor the new database";
        if (!is_new) still_new = false;
        else if (!still_new && !is_old) ADD_FAILURE() << f << " written after a failure";
    }
}

// A database of the locale directory itself: the codeset database is
// never rewritten, and the link to a shared LC_CTYPE file is a link, not a
// database.
bool locale_database(const tree_t& clean_tree, const std::string& f) {
    return !beside(f) && !is_link(clean_tree.at(f));
}

// The commit of order[i] failed: no temporary, the databases before it are
// the complete new ones, none after it is there.
void expect_written_up_to(const tree_t& got, const builds_t& b, std::size_t i) {
    EXPECT_EQ(hidden_files(got), std::vector<std::string>());
    for (std::size_t j = 0; j < i; ++j)
        EXPECT_EQ(got.count(b.order[j]) ? got.at(b.order[j]) : "", b.clean_tree.at(b.order[j]))
            << b.order[j];
    for (std::size_t j = i + 1; j < b.order.size(); ++j)
        EXPECT_EQ(got.count(b.order[j]), 0u) << b.order[j];
}

class WriteFaults : public testing::TestWithParam<int> {
protected:
    void SetUp() override { reset_charmap_cache(); }
    void TearDown() override {
        DbWriter::fail_at_write = 0;
        DbWriter::fail_at_commit = false;
        reset_diag_state();
        reset_charmap_cache();
    }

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

    TempDir files;
};

TEST_P(WriteFaults, EveryWriteFailingInTurn) {
    const config_t c = config();
    const auto [source, old_source] = sources(c);
    builds_t b;
    b.source = source;
    b.map = c.map;

    TempDir clean_dir;
    const run_t clean = compile(b.source, c.map, clean_dir.path(), 0);
    ASSERT_FALSE(clean.io_failure);
    ASSERT_EQ(clean.other, "");
    b.clean_tree = snapshot(clean_dir.path());
    b.order = write_order(b.clean_tree);
    // Every category and the codeset database (and the shared file).
    ASSERT_EQ(b.order.size(), 7u + (b.order[0].find('/') == std::string::npos));
    ASSERT_GT(clean.writes, 7);
    RecordProperty("writes", std::to_string(clean.writes));

    TempDir old_dir;
    b.old_dir = old_dir.path();
    ASSERT_EQ(compile(old_source, c.map, old_dir.path(), 0).other, "");
    b.old_tree = snapshot(old_dir.path());
    ASSERT_EQ(write_order(b.old_tree), b.order);
    for (const std::string& f : b.order) {
        if (f.find('/') != std::string::npos && !is_link(b.old_tree.at(f))) {
            EXPECT_NE(b.old_tree.at(f), b.clean_tree.at(f))
                << f << " is the same in both versions";
        }
    }

    std::size_t done_before = 0;  // complete new databases at the last k
    for (long k = 1;; ++k) {
        SCOPED_TRACE("write " + std::to_string(k) + " of " + std::to_string(clean.writes));
        // Into an empty output directory.
        TempDir fresh;
        const run_t r = compile(b.source, c.map, fresh.path(), k);
        if (k > clean.writes) {
            // Past the last write: the run is the clean one.
            ASSERT_FALSE(r.io_failure);
            EXPECT_EQ(snapshot(fresh.path()), b.clean_tree);
            break;
        }
        ASSERT_TRUE(r.io_failure) << r.other;
        ASSERT_EQ(r.other, "");
        ASSERT_NO_FATAL_FAILURE(
            expect_first_databases_complete(b, snapshot(fresh.path()), done_before));
        ASSERT_NO_FATAL_FAILURE(expect_rebuild_old_or_new(b, k));
    }
}

// The rename that puts a complete database in place fails: the target keeps
// the earlier database and the temporary is gone. The first commit fails
// through the test hook; for each later database a directory in its place
// makes the rename itself fail.
TEST_P(WriteFaults, CommitFailure) {
    const config_t c = config();
    const auto [source, old_source] = sources(c);
    TempDir clean_dir;
    builds_t b;
    ASSERT_NO_FATAL_FAILURE(build_clean(source, c.map, clean_dir.path(), b));
    ASSERT_GE(b.order.size(), 7u);
    {
        // Into an empty directory: nothing but the locale directory.
        TempDir fresh;
        expect_commit_failure(source, c.map, fresh.path());
        EXPECT_EQ(snapshot(fresh.path()), tree_t());
        EXPECT_TRUE(fs::is_directory(fresh.file("loc")));
    }

    TempDir old_dir;
    ASSERT_EQ(compile(old_source, c.map, old_dir.path(), 0).other, "");
    const tree_t old_tree = snapshot(old_dir.path());
    {
        TempDir rebuild;
        fs::copy(old_dir.path(), rebuild.path(),
                 fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        expect_commit_failure(source, c.map, rebuild.path());
        const tree_t after = snapshot(rebuild.path());
        EXPECT_EQ(hidden_files(after), std::vector<std::string>());
        EXPECT_EQ(after, old_tree) << "the first database written failed to commit";
    }
    for (std::size_t i = 0; i < b.order.size(); ++i) {
        const std::string& f = b.order[i];
        if (!locale_database(b.clean_tree, f)) continue;
        SCOPED_TRACE(f);
        TempDir fresh;
        fs::create_directories(fresh.file(f) + "/blocker");
        const run_t r = compile(source, c.map, fresh.path(), 0);
        EXPECT_TRUE(r.io_failure) << r.other;
        expect_written_up_to(snapshot(fresh.path()), b, i);
        EXPECT_TRUE(fs::is_directory(fresh.file(f) + "/blocker"));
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
    reset_charmap_cache();
    expect_commit_failure(files.file("src"), src_dir + "/nls/charmaps/ISO-8859-1",
                          out.path());
    EXPECT_EQ(snapshot(out.path()), tree_t());
    // And the run after it writes the codeset database and the categories.
    EXPECT_EQ(compile(files.file("src"), src_dir + "/nls/charmaps/ISO-8859-1", out.path(), 0).other,
              "");
    const tree_t after = snapshot(out.path());
    EXPECT_EQ(after.count("ISO-8859-1"), 1u);
    EXPECT_EQ(after.count("loc/LC_COLLATE"), 1u);
    EXPECT_EQ(hidden_files(after), std::vector<std::string>());
    reset_diag_state();
    reset_charmap_cache();
}

// The program itself: a database that cannot be put in place ends the run
// with the I/O error and exit status 4, the databases before it complete,
// no temporary left.
TEST_P(WriteFaults, ProgramExitsWithStatus4) {
    const config_t c = config();
    const auto [source, old_source] = sources(c);
    TempDir clean_dir;
    builds_t b;
    ASSERT_NO_FATAL_FAILURE(build_clean(source, c.map, clean_dir.path(), b));
    for (std::size_t i = 0; i < b.order.size(); ++i) {
        const std::string& f = b.order[i];
        if (!locale_database(b.clean_tree, f)) continue;
        SCOPED_TRACE(f);
        TempDir out;
        fs::create_directories(out.file(f) + "/blocker");
        const vxtest::RunResult r = vxtest::run(
            {vxtest::localedef_path(), "-w", "-c", "-f", c.map, "-i", source, out.file("loc")});
        EXPECT_EQ(r.status, 4);
        EXPECT_EQ(r.err.rfind("Error: I/O exception: ", 0), 0u) << r.err;
        expect_written_up_to(snapshot(out.path()), b, i);
    }
}

std::string config_name(const testing::TestParamInfo<int>& i) {
    static const char* const names[] = {"Latin1", "Utf8", "EucJp", "SharedCtype", "BundledDeDe"};
    return names[i.param];
}

INSTANTIATE_TEST_SUITE_P(Maps, WriteFaults, testing::Values(0, 1, 2, 3, 4), config_name);

}  // namespace
