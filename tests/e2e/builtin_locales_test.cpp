// C, POSIX and C.UTF-8 without a directory: the built-in databases are
// those the compiler makes of the C source, and the query mode, vxsort and
// vxconv know them; a compiled directory of the same name still wins, and
// locale names are found with their code set part written another way.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_support.h"
#include "tests/unit/runtime_support.h"
#include "vxlocale/names.h"

namespace {

using vxtest::RunOptions;
using vxtest::RunResult;

std::string image(const char* locale, const char* file) {
    auto db = vxlocale::builtin_database(locale, file);
    return db ? std::string(reinterpret_cast<const char*>(db->data()), db->size()) : "";
}

// The C source without its transliteration: the built-in codeset has none.
std::string c_source_without_translit() {
    std::string src = vxtest::read_file(vxtest::bundled_nls() + "/src/C");
    const auto from = src.find("translit_start"), to = src.find("translit_end\n");
    return src.erase(from, to + 13 - from);
}

TEST(BuiltinLocales, AreTheDatabasesTheCompilerMakesOfTheCSource) {
    vxtest::TempDir t;
    vxtest::write_file(t.file("C.src"), c_source_without_translit());
    std::filesystem::create_directories(t.file("maps"));
    std::filesystem::create_directories(t.file("out"));
    vxtest::make_charmap("ANSI_X3.4-1968", t.file("maps/ANSI_X3.4-1968"));
    vxtest::make_charmap("UTF-8", t.file("maps/UTF-8.ascii"), {"--range", "0-7F"});
    // C.UTF-8 has the <mb_cur_max> of UTF-8.
    std::string utf8 = vxtest::read_file(t.file("maps/UTF-8.ascii"));
    utf8.replace(utf8.find("<mb_cur_max> 1"), 14, "<mb_cur_max> 6");
    vxtest::write_file(t.file("maps/UTF-8"), utf8);
    for (const char* map : {"ANSI_X3.4-1968", "UTF-8"}) {
        RunResult r = vxtest::compile_locale({"-c", "-w"}, t.file(std::string("maps/") + map),
                                             t.file("C.src"), t.file(std::string("out/C.") + map));
        ASSERT_EQ(r.status, 0) << r.err;
    }
    // Compared whole (a difference is not worth a dump of the bytes).
    EXPECT_TRUE(image("C", "LC_CTYPE") ==
                vxtest::read_file(t.file("out/C.ANSI_X3.4-1968/LC_CTYPE")));
    EXPECT_TRUE(image("C", "ANSI_X3.4-1968") == vxtest::read_file(t.file("out/ANSI_X3.4-1968")));
    EXPECT_TRUE(image("C.UTF-8", "LC_CTYPE") == vxtest::read_file(t.file("out/C.UTF-8/LC_CTYPE")));
}

RunOptions env(const std::string& root, std::vector<std::string> vars, const std::string& in = "") {
    RunOptions o;
    o.set_env = std::move(vars);
    o.set_env.push_back("VXSTD_LOCALE_ROOT=" + root);
    o.unset_env = {"LC_ALL", "LC_CTYPE", "LC_COLLATE", "LC_TIME", "LC_NUMERIC", "LC_MONETARY",
                   "LC_MESSAGES", "LANG", "VXSTD_SRC_ROOT"};
    for (const std::string& v : o.set_env) std::erase(o.unset_env, v.substr(0, v.find('=')));
    o.input = in;
    return o;
}

const std::string c_upper = "upper=A;B;C;D;E;F;G;H;I;J;K;L;M;N;O;P;Q;R;S;T;U;V;W;X;Y;Z;\n";

TEST(BuiltinLocales, QueryModeWithoutADirectory) {
    vxtest::TempDir empty;
    struct case_t {
        std::string lang;
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {"C", {"charmap"}, "\"ANSI_X3.4-1968\"\n"},
        {"POSIX", {"charmap"}, "\"ANSI_X3.4-1968\"\n"},
        {"C.UTF-8", {"charmap"}, "\"UTF-8\"\n"},
        {"C.utf8", {"-k", "charmap"}, "charmap=\"UTF-8\"\n"},
        {"C", {"-k", "upper"}, c_upper},
        {"C.UTF-8", {"-k", "upper"}, c_upper},
        {"POSIX", {"-k", "digit", "toupper"},
         "digit=0;1;2;3;4;5;6;7;8;9;\ntoupper=(a,A);(b,B);(c,C);(d,D);(e,E);(f,F);(g,G);"
         "(h,H);(i,I);(j,J);(k,K);(l,L);(m,M);(n,N);(o,O);(p,P);(q,Q);(r,R);(s,S);(t,T);"
         "(u,U);(v,V);(w,W);(x,X);(y,Y);(z,Z)\n"},
        {"C", {"-k", "decimal_point", "abmon"},
         "decimal_point=\".\"\nabmon=\"Jan\";\"Feb\";\"Mar\";\"Apr\";\"May\";\"Jun\";\"Jul\";"
         "\"Aug\";\"Sep\";\"Oct\";\"Nov\";\"Dec\"\n"},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.lang + " " + c.args.back());
        std::vector<std::string> argv{vxtest::locale_path()};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        RunResult r = vxtest::run(argv, env(empty.path(), {"LANG=" + c.lang}));
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");  // no "not found" warning
        EXPECT_EQ(r.out, c.out);
    }
    // C.UTF-8 converts as plain UTF-8: no tables to print.
    RunResult r = vxtest::run({vxtest::locale_path(), "--charmap"},
                              env(empty.path(), {"LC_ALL=C.UTF-8"}));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    // The listing: the built-in locales, then what is there.
    r = vxtest::run({vxtest::locale_path(), "-a"}, env(empty.path(), {}));
    EXPECT_EQ(r.out, "C\nC.utf8\nPOSIX\n");
}

// -h: a built-in locale names the characters when the source tree has a
// map of its name, and writes them as they are when it has none.
TEST(BuiltinLocales, SymbolicNamesWhereTheSourceTreeHasTheMap) {
    vxtest::TempDir t;
    std::filesystem::create_directories(t.file("src/charmaps"));
    std::vector<std::string> vars{"LANG=C", "VXSTD_SRC_ROOT=" + t.file("src")};
    RunResult r = vxtest::run({vxtest::locale_path(), "-h", "-k", "xdigit"}, env(t.path(), vars));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "xdigit=0;1;2;3;4;5;6;7;8;9;A;B;C;D;E;F;a;b;c;d;e;f;\n");
    vxtest::make_charmap("ANSI_X3.4-1968", t.file("src/charmaps/ANSI_X3.4-1968"));
    r = vxtest::run({vxtest::locale_path(), "-h", "-k", "xdigit"}, env(t.path(), vars));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.substr(0, 27), "xdigit=<zero>;<one>;<two>;<");
}

// The whole LC_CTYPE category of the built-in C is that of a C locale
// compiled from the bundled source with an ASCII map.
TEST(BuiltinLocales, QueryModeAnswersAsTheCompiledCLocale) {
    vxtest::TempDir t;
    std::filesystem::create_directories(t.file("maps"));
    std::filesystem::create_directories(t.file("root"));
    vxtest::make_charmap("ANSI_X3.4-1968", t.file("maps/ANSI_X3.4-1968"));
    RunResult r = vxtest::compile_locale({"-c", "-w"}, t.file("maps/ANSI_X3.4-1968"),
                                         vxtest::bundled_nls() + "/src/C", t.file("root/Cx"));
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* op : {"LC_CTYPE", "LC_NUMERIC", "LC_MONETARY", "LC_TIME", "LC_MESSAGES"}) {
        SCOPED_TRACE(op);
        RunResult compiled =
            vxtest::run({vxtest::locale_path(), "-k", op}, env(t.file("root"), {"LANG=Cx"}));
        RunResult builtin =
            vxtest::run({vxtest::locale_path(), "-k", op}, env(t.file("root"), {"LANG=C"}));
        EXPECT_EQ(builtin.status, 0);
        EXPECT_EQ(builtin.err, "");
        // A source without `week` shows the host's default first week, 7;
        // the C locale has 4.
        std::string want = compiled.out;
        if (const std::size_t at = want.find("week-1stweek=7\n"); at != std::string::npos)
            want[at + std::strlen("week-1stweek=")] = '4';
        EXPECT_EQ(builtin.out, want);
    }
}

TEST(BuiltinLocales, ACompiledDirectoryOfTheSameNameWins) {
    const std::string root = runtime_test::bundled();
    vxtest::TempDir t;
    // A directory C.UTF-8 that is really the bundled de_DE.UTF-8.
    std::filesystem::copy(root + "/de_DE.UTF-8", t.file("C.UTF-8"));
    std::filesystem::copy(root + "/UTF-8", t.file("UTF-8"));
    for (const char* name : {"C.UTF-8", "C.utf8"}) {
        SCOPED_TRACE(name);
        RunResult r = vxtest::run({vxtest::locale_path(), "decimal_point"},
                                  env(t.path(), {std::string("LC_ALL=") + name}));
        EXPECT_EQ(r.out, "\",\"\n");
        r = vxtest::run({VX_VXSORT}, env(t.path(), {std::string("LC_ALL=") + name}, "b\nä\na\n"));
        EXPECT_EQ(r.out, "a\nä\nb\n");
    }
    RunResult r = vxtest::run({vxtest::locale_path(), "-a"}, env(t.path(), {}));
    EXPECT_EQ(r.out, "C\nC.UTF-8\nPOSIX\n");  // listed once, under its own name
}

TEST(BuiltinLocales, VxsortAndVxconvWithoutADirectory) {
    vxtest::TempDir empty;
    // Byte order, which for UTF-8 is code point order.
    const std::string in = "b\n\xc3\xa4\nB\n\xe2\x82\xac\na\n\x7f\n\xc3\xa0\n";
    const std::string sorted = "B\na\nb\n\x7f\n\xc3\xa0\n\xc3\xa4\n\xe2\x82\xac\n";
    for (const char* name : {"C", "POSIX", "C.UTF-8", "C.utf8"}) {
        SCOPED_TRACE(name);
        RunResult r = vxtest::run({VX_VXSORT}, env(empty.path(), {std::string("LANG=") + name}, in));
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, sorted);
    }
    struct case_t {
        std::vector<std::string> args;
        std::string in, out, err;
        int status;
    } cases[] = {
        {{"-f", "C", "-t", "C.UTF-8"}, "abc\n", "abc\n", "", 0},
        {{"-f", "POSIX", "-t", "UTF-8"}, "a\x80", "a", "vxconv: invalid input at byte 1\n", 1},
        {{"-f", "C.utf8", "-t", "C"}, "a\xc3\xa4", "a", "vxconv: cannot convert U+00E4 at byte 1\n", 1},
        {{"-f", "C.UTF-8", "-t", "UTF8"}, "\xe2\x82\xac", "\xe2\x82\xac", "", 0},
    };
    for (const case_t& c : cases) {
        std::vector<std::string> argv{VX_VXCONV};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        RunResult r = vxtest::run(argv, env(empty.path(), {}, c.in));
        EXPECT_EQ(r.status, c.status) << c.args[1];
        EXPECT_EQ(r.out, c.out) << c.args[1];
        EXPECT_EQ(r.err, c.err) << c.args[1];
    }
}

// The host's own C locales as a black box: the same order and code set.
TEST(BuiltinLocales, AgreeWithTheHost) {
    if (!std::filesystem::exists("/usr/bin/locale") || !std::filesystem::exists("/usr/bin/sort"))
        GTEST_SKIP() << "no host locale or sort";
    vxtest::TempDir empty;
    const std::string in = "b\n\xc3\xa4\nB\n\xe2\x82\xac\na\n_\n\xc3\xa0\n1\n";
    for (const char* name : {"C", "POSIX", "C.UTF-8"}) {
        SCOPED_TRACE(name);
        RunOptions host;
        host.set_env = {std::string("LC_ALL=") + name};
        RunResult h = vxtest::run({"/usr/bin/locale", "charmap"}, host);
        if (h.status != 0 || !h.err.empty()) GTEST_SKIP() << "the host has no " << name;
        RunResult ours = vxtest::run({vxtest::locale_path(), "charmap"},
                                     env(empty.path(), {std::string("LC_ALL=") + name}));
        EXPECT_EQ(ours.out, "\"" + h.out.substr(0, h.out.size() - 1) + "\"\n");
        host.input = in;
        h = vxtest::run({"/usr/bin/sort"}, host);
        ours = vxtest::run({VX_VXSORT}, env(empty.path(), {std::string("LC_ALL=") + name}, in));
        EXPECT_EQ(ours.out, h.out);
    }
}

TEST(LocaleLookup, NamesWithTheCodeSetWrittenAnotherWay) {
    const std::string root = runtime_test::bundled();
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE.UTF8", "de_DE.Utf-8"}) {
        SCOPED_TRACE(name);
        const std::vector<std::string> vars{std::string("LC_ALL=") + name};
        RunResult r = vxtest::run({vxtest::locale_path(), "decimal_point"}, env(root, vars));
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, "\",\"\n");
        r = vxtest::run({VX_VXSORT}, env(root, vars, "b\nä\na\n"));
        EXPECT_EQ(r.out, "a\nä\nb\n");
        r = vxtest::run({VX_VXCONV, "-f", name, "-t", "de_DE.iso88591"}, env(root, {}, "ä"));
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, "\xe4");
    }
    // Two spellings of one locale are listed once.
    vxtest::TempDir t;
    for (const char* d : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
        std::filesystem::copy(root + "/de_DE.UTF-8", t.file(d));
    RunResult r = vxtest::run({vxtest::locale_path(), "-a"}, env(t.path(), {}));
    EXPECT_EQ(r.out, "C\nC.utf8\nPOSIX\nde_DE.UTF-8\nfr_FR.UTF-8\n");
}

}  // namespace
