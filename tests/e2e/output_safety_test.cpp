// What a compile leaves in its output tree: a codeset database that is
// checked before it is trusted, a locale directory that is a link kept as
// one, identical category files shared as hard links, temporaries of
// killed runs removed, and interrupted runs that leave the earlier locale
// whole and no temporary behind.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace fs = std::filesystem;
using vxtest::file_exists;
using vxtest::read_file;
using vxtest::write_file;

namespace {

// Path below `root` -> bytes, or "-> target" for a link.
using tree_t = std::map<std::string, std::string>;

tree_t snapshot(const std::string& root) { return vxtest::tree_snapshot(root); }

// Entries left by a run: the hidden ones.
std::vector<std::string> hidden(const std::string& root) {
    std::vector<std::string> h;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.path().filename().string()[0] == '.') h.push_back(e.path().string());
    return h;
}

ino_t inode(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

const char numeric[] =
    "LC_NUMERIC\ndecimal_point \"<comma>\"\nthousands_sep \"<period>\"\ngrouping 3;3\n"
    "END LC_NUMERIC\n";
const char with_xlit[] =
    "LC_CTYPE\ntranslit_start\n<U00C4> \"<A><E>\"\ntranslit_end\nEND LC_CTYPE\n";

class OutputSafety : public testing::Test {
protected:
    void SetUp() override {
        vxtest::make_charmap("ISO-8859-1", dir.file("cm"));
        std::string cm = read_file(dir.file("cm"));
        write_file(dir.file("cm-copy"), cm);
        // The same code set without <A>: other conversion tables.
        const std::size_t a = cm.find("\n<A> ");
        ASSERT_NE(a, std::string::npos);
        cm.erase(a + 1, cm.find('\n', a + 1) - a);
        write_file(dir.file("cm-no-A"), cm);
        write_file(dir.file("num"), numeric);
        write_file(dir.file("xlit"), with_xlit);
        write_file(dir.file("num2"), std::string(numeric) + "LC_TIME\nd_fmt \"%d\"\nEND LC_TIME\n");
        mkdir(dir.file("out").c_str(), 0755);
    }

    vxtest::RunResult compile(const std::vector<std::string>& args) {
        std::vector<std::string> all = {"-w701"};
        all.insert(all.end(), args.begin(), args.end());
        vxtest::RunOptions o;
        o.cwd = dir.path();
        return vxtest::localedef(all, o);
    }

    vxtest::TempDir dir;
};

// An existing codeset database: kept when its tables are this map's (under
// any map name), written again when it is no whole database, an error that
// writes nothing of the locale when its tables are another map's. A text
// file of that name (a map kept beside the locales) is left as it is.
TEST_F(OutputSafety, ExistingCodesetDatabaseIsChecked) {
    ASSERT_EQ(compile({"-f", "cm", "-i", "num", "clean/loc"}).status, 4);  // no clean/
    mkdir(dir.file("clean").c_str(), 0755);
    ASSERT_EQ(compile({"-f", "cm", "-i", "num", "clean/loc"}).status, 0);
    const std::string good = read_file(dir.file("clean/ISO-8859-1"));
    std::string bad_header = good.substr(0, 64);
    bad_header[12] = '\x7f';  // w_to_n_tab_off no multiple of 1024
    // The UCS-4 value of the character at \x42 changed.
    std::uint32_t wchar_off;
    std::memcpy(&wchar_off, good.data() + 20, 4);
    std::string other_char = good;
    other_char[36 + wchar_off + 8 * 0x42 + 4] ^= 1;
    struct {
        const char* what;
        std::string existing;
        const char* map;
        int status;
        std::string err;
        std::string after;  // the codeset database afterwards
    } cases[] = {
        {"empty", "", "cm", 0, "", good},
        {"short", std::string("\0\1\2", 3), "cm", 0, "", good},
        {"bad header", bad_header, "cm", 0, "", good},
        {"a text file", "a map kept here\n", "cm", 0, "", "a map kept here\n"},
        {"this map's", good, "cm", 0, "", good},
        {"a copy of the map", good, "cm-copy", 0, "", good},
        {"another map's", good, "cm-no-A", 4,
         "Error 521: codeset database out/ISO-8859-1 holds the tables of character map cm, not "
         "those of cm-no-A\n",
         good},
        {"one character changed", other_char, "cm", 4,
         "Error 521: codeset database out/ISO-8859-1 holds the tables of character map cm, not "
         "those of cm\n",
         other_char},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir.file("out"));
        mkdir(dir.file("out").c_str(), 0755);
        write_file(dir.file("out/ISO-8859-1"), c.existing);
        const auto r = compile({"-w702", "-f", c.map, "-i", "num", "out/loc"});
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(read_file(dir.file("out/ISO-8859-1")), c.after);
        EXPECT_EQ(file_exists(dir.file("out/loc")), c.status == 0);
        EXPECT_EQ(hidden(dir.file("out")), std::vector<std::string>());
    }

    // Rewriting is announced, and so is a transliteration that differs
    // from the one the database keeps.
    fs::remove_all(dir.file("out"));
    mkdir(dir.file("out").c_str(), 0755);
    write_file(dir.file("out/ISO-8859-1"), "");
    auto r = compile({"--notes", "-f", "cm", "-i", "num", "out/a"});
    EXPECT_NE(r.err.find("Note 814: out/ISO-8859-1 is not a whole codeset database, writing it "
                         "again\n"),
              std::string::npos)
        << r.err;
    r = compile({"--notes", "-f", "cm", "-i", "xlit", "out/b"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("Note 813: out/ISO-8859-1 keeps the transliteration it was written "
                         "with; that of out/b differs\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(read_file(dir.file("out/ISO-8859-1")), good);
    r = compile({"--notes", "-f", "cm", "-i", "num", "out/c"});
    EXPECT_EQ(r.err.find("Note 813"), std::string::npos) << r.err;

    // A map with an encoding named twice has its tries compared whole: its
    // own database is kept; the second name adds no character, so the
    // plain map keeps it too.
    std::string dup = read_file(dir.file("cm"));
    dup.insert(dup.find("\nEND CHARMAP"), "\n<A-again> \\x41");
    write_file(dir.file("cm-dup"), dup);
    fs::remove_all(dir.file("out"));
    mkdir(dir.file("out").c_str(), 0755);
    ASSERT_EQ(compile({"-f", "cm-dup", "-i", "num", "out/a"}).status, 0);
    const std::string dup_db = read_file(dir.file("out/ISO-8859-1"));
    r = compile({"-f", "cm-dup", "-i", "xlit", "out/b"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(dir.file("out/ISO-8859-1")), dup_db);
    r = compile({"-f", "cm", "-i", "num", "out/c"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(dir.file("out/ISO-8859-1")), dup_db);
}

// A locale directory that is a link stays one: the directory it names gets
// the new locale, the codeset database goes beside the link.
TEST_F(OutputSafety, LinkedLocaleDirectoryStaysALink) {
    mkdir(dir.file("elsewhere").c_str(), 0755);
    mkdir(dir.file("elsewhere/loc").c_str(), 0755);
    write_file(dir.file("elsewhere/loc/LC_NUMERIC"), "old");
    ASSERT_EQ(symlink("../elsewhere/loc", dir.file("out/loc").c_str()), 0);
    const auto r = compile({"-f", "cm", "-i", "num2", "out/loc"});
    ASSERT_EQ(r.status, 0) << r.err;
    struct stat st;
    ASSERT_EQ(lstat(dir.file("out/loc").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_NE(read_file(dir.file("elsewhere/loc/LC_NUMERIC")), "old");
    EXPECT_TRUE(file_exists(dir.file("elsewhere/loc/LC_TIME")));
    EXPECT_TRUE(file_exists(dir.file("out/ISO-8859-1")));
    EXPECT_FALSE(file_exists(dir.file("elsewhere/ISO-8859-1")));
    EXPECT_EQ(hidden(dir.file("elsewhere")), std::vector<std::string>());
}

// Identical category files of one tree are one file; --no-hard-links
// writes each of its own; the bytes are the same either way. Files of a
// category the new locale does not define stay from the earlier one.
TEST_F(OutputSafety, IdenticalFilesAreHardLinks) {
    for (const char* loc : {"a", "b"})
        ASSERT_EQ(compile({"-f", "cm", "-i", "num", std::string("out/") + loc}).status, 0);
    ASSERT_EQ(compile({"-f", "cm", "-i", "num2", "out/c"}).status, 0);
    EXPECT_EQ(inode(dir.file("out/a/LC_NUMERIC")), inode(dir.file("out/b/LC_NUMERIC")));
    EXPECT_EQ(inode(dir.file("out/a/LC_NUMERIC")), inode(dir.file("out/c/LC_NUMERIC")));

    mkdir(dir.file("apart").c_str(), 0755);
    for (const char* loc : {"a", "b"})
        ASSERT_EQ(
            compile({"--no-hard-links", "-f", "cm", "-i", "num", std::string("apart/") + loc})
                .status,
            0);
    EXPECT_NE(inode(dir.file("apart/a/LC_NUMERIC")), inode(dir.file("apart/b/LC_NUMERIC")));
    EXPECT_EQ(read_file(dir.file("apart/b/LC_NUMERIC")), read_file(dir.file("out/b/LC_NUMERIC")));

    // A rebuild of c without LC_TIME keeps the one it had.
    const std::string time = read_file(dir.file("out/c/LC_TIME"));
    ASSERT_EQ(compile({"-f", "cm", "-i", "num", "out/c"}).status, 0);
    EXPECT_EQ(read_file(dir.file("out/c/LC_TIME")), time);
}

// A batch into one tree: every file byte for byte the one written without
// links, fewer bytes on the disk.
TEST_F(OutputSafety, BatchTreeWithLinksHasTheSameBytes) {
    // Three locales of the same LC_NUMERIC, one with LC_TIME beside it.
    write_file(dir.file("numA"), numeric);
    write_file(dir.file("numB"), numeric);
    write_file(dir.file("list"), "num cm\nnumA cm\nxlit cm\nnum2 cm\nnumB cm\n");
    std::map<std::string, tree_t> trees;
    for (const char* how : {"linked", "apart"}) {
        const std::string out = dir.file(how);
        mkdir(out.c_str(), 0755);
        std::vector<std::string> args = {"-g", "-j", "3", "-m", "list", "-r", ".", "-s", ".",
                                         "-d", how};
        if (how[0] == 'a') args.insert(args.begin(), "--no-hard-links");
        const auto r = compile(args);
        ASSERT_EQ(r.status, 0) << r.err;
        trees[how] = snapshot(out);
    }
    EXPECT_EQ(trees["linked"], trees["apart"]);
    const std::string a = dir.file("linked/num.cm/LC_NUMERIC");
    for (const char* other : {"numA.cm", "num2.cm", "numB.cm"})
        EXPECT_EQ(inode(a), inode(dir.file("linked/") + other + "/LC_NUMERIC")) << other;
    EXPECT_EQ(fs::hard_link_count(a), 4u);
    EXPECT_EQ(fs::hard_link_count(dir.file("apart/num.cm/LC_NUMERIC")), 1u);
}

// Temporaries of runs whose process is gone are removed by the next run in
// that directory; a replaced locale whose replacement never arrived is put
// back. Those of a live process stay.
TEST_F(OutputSafety, TemporariesOfKilledRunsAreRemoved) {
    const pid_t dead = fork();
    if (dead == 0) _exit(0);
    ASSERT_GT(dead, 0);
    waitpid(dead, nullptr, 0);
    const std::string d = std::to_string(dead), live = std::to_string(getpid());
    const std::string out = dir.file("out/");
    mkdir((out + ".vxnew." + d + ".loc.AbC123").c_str(), 0755);
    write_file(out + ".vxnew." + d + ".loc.AbC123/LC_NUMERIC", "half");
    write_file(out + ".vxtmp." + d + ".ISO-8859-1.xYz789", "half");
    mkdir((out + ".vxold." + d + ".gone.QqQ111").c_str(), 0755);
    write_file(out + ".vxold." + d + ".gone.QqQ111/LC_NUMERIC", "whole");
    mkdir((out + ".vxnew." + live + ".other.LiV000").c_str(), 0755);
    mkdir((out + "kept").c_str(), 0755);
    write_file(out + "kept/.LC_COLLATE.a1B2c3", "old writer's leftover");
    write_file(out + "kept/LC_TIME", "kept");

    ASSERT_EQ(compile({"-f", "cm", "-i", "num", "out/kept"}).status, 0);
    EXPECT_EQ(hidden(out), std::vector<std::string>{out + ".vxnew." + live + ".other.LiV000"});
    EXPECT_EQ(read_file(out + "gone/LC_NUMERIC"), "whole");
    EXPECT_EQ(read_file(out + "kept/LC_TIME"), "kept");
}

// A child localedef in a process group of its own.
pid_t start(const std::vector<std::string>& args, const std::string& cwd) {
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        if (chdir(cwd.c_str()) != 0) _exit(127);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        std::vector<char*> argv;
        std::string prog = vxtest::localedef_path();
        argv.push_back(prog.data());
        std::vector<std::string> copy = args;
        for (std::string& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// Waits (up to 10 s) for a temporary of the run `pid` to appear in `out`,
// or for the run to end.
void wait_for_temp(const std::string& out, pid_t pid) {
    for (int i = 0; i < 10000; ++i) {
        for (const auto& e : fs::directory_iterator(out))
            if (e.path().filename().string().rfind(".vx", 0) == 0) return;
        siginfo_t info{};
        if (waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
            return;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

// SIGINT, SIGTERM and SIGHUP while a locale is replaced: the run ends by
// the signal (or had finished), the locale is the earlier or the new one,
// whole, and no temporary is left. SIGKILL of a parallel batch ends its
// workers too.
TEST_F(OutputSafety, InterruptedRunsLeaveTheOldOrTheNewLocale) {
    mkdir(dir.file("new").c_str(), 0755);
    ASSERT_EQ(compile({"-f", "cm", "-i", "num2", "new/loc"}).status, 0);
    const tree_t new_tree = snapshot(dir.file("new"));
    ASSERT_EQ(compile({"-f", "cm", "-i", "num", "out/loc"}).status, 0);
    const tree_t old_tree = snapshot(dir.file("out"));
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        const pid_t pid = start({"-w701", "-f", "cm", "-i", "num2", "out/loc"}, dir.path());
        wait_for_temp(dir.file("out"), pid);
        kill(pid, sig);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == sig) ||
                    (WIFEXITED(status) && WEXITSTATUS(status) == 0));
        const tree_t after = snapshot(dir.file("out"));
        EXPECT_TRUE(after == old_tree || after == new_tree);
        EXPECT_EQ(hidden(dir.file("out")), std::vector<std::string>());
        fs::remove_all(dir.file("out"));
        fs::copy(dir.file("new"), dir.file("out"), fs::copy_options::recursive);
        ASSERT_EQ(compile({"-f", "cm", "-i", "num", "out/loc"}).status, 0);
    }

    // A batch of many pairs, its parent killed outright: the workers end.
    std::string list;
    for (int i = 0; i < 40; ++i) list += "num" + std::to_string(i) + " cm\n";
    for (int i = 0; i < 40; ++i) write_file(dir.file("num" + std::to_string(i)), numeric);
    write_file(dir.file("list"), list);
    mkdir(dir.file("tree").c_str(), 0755);
    const pid_t pid = start({"-w701", "-g", "-j", "4", "-m", "list", "-r", ".", "-s", ".", "-d",
                             "tree"},
                            dir.path());
    wait_for_temp(dir.file("tree"), pid);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    bool gone = false;
    for (int i = 0; i < 1000 && !gone; ++i) {
        gone = kill(-pid, 0) != 0 && errno == ESRCH;
        if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(gone) << "workers of a killed batch still run";
    // Whatever the kill left, the next run in the tree removes.
    ASSERT_EQ(compile({"-f", "cm", "-i", "num", "tree/after"}).status, 0);
    EXPECT_EQ(hidden(dir.file("tree")), std::vector<std::string>());
    for (const auto& e : fs::directory_iterator(dir.file("tree")))
        if (e.is_directory()) {
            EXPECT_TRUE(file_exists(e.path().string() + "/LC_NUMERIC")) << e.path();
        }
}

}  // namespace
