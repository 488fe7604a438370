// Every input kept under fuzz/seeds/<harness>/ (the reproducers of earlier
// fuzz findings) replayed through the harnesses' own entry points, in this
// process. A fault shows as a sanitizer report, a leak at exit or an
// exception other than a reported error escaping.
#define VX_FUZZ_SOURCE_DIR VX_SOURCE_DIR
#include "fuzz/fuzz_support.cpp"
#include "fuzz/targets.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "format/records.h"
#include "localedef/query/query.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace {

using entry_t = void (*)(const std::uint8_t*, std::size_t);

// The standard streams go to /dev/null while an input runs: the query mode
// prints whole locales.
class Silenced {
public:
    Silenced() {
        flush();
        out_ = dup(1);
        err_ = dup(2);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        close(null);
    }
    ~Silenced() {
        flush();
        dup2(out_, 1);
        dup2(err_, 2);
        close(out_);
        close(err_);
    }

private:
    static void flush() {
        std::cout.flush();
        std::cerr.flush();
        std::fflush(stdout);
        std::fflush(stderr);
    }
    int out_, err_;
};

std::vector<fs::path> inputs(const std::string& harness) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::path(VX_SOURCE_DIR) / "fuzz/seeds" / harness, ec))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

// A missing or empty folder fails: a replay of nothing can never fail.
void replay(const std::string& harness, entry_t entry) {
    const std::vector<fs::path> files = inputs(harness);
    ASSERT_FALSE(files.empty()) << "no inputs in fuzz/seeds/" << harness;
    for (const fs::path& p : files) {
        SCOPED_TRACE(p.string());
        const std::string bytes = vxtest::read_file(p.string());
        std::string escaped;
        {
            Silenced quiet;
            try {
                entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
            } catch (const std::exception& e) {
                escaped = e.what();
            } catch (...) {
                escaped = "unknown exception";
            }
        }
        EXPECT_EQ(escaped, "") << "an exception escaped";
    }
}

}  // namespace

TEST(FuzzRegressions, ReplayOfAMissingFolderFails) {
    EXPECT_FATAL_FAILURE(replay("no_such_harness", vxfuzz::scanner_input), "no inputs in");
}

TEST(FuzzRegressions, Scanner) { replay("scanner_fuzz", vxfuzz::scanner_input); }

TEST(FuzzRegressions, Charmap) { replay("charmap_fuzz", vxfuzz::charmap_input); }

TEST(FuzzRegressions, Compiler) { replay("compiler_fuzz", vxfuzz::compiler_input); }

TEST(FuzzRegressions, Query) { replay("query_fuzz", vxfuzz::query_input); }

// The seed locales of the query harness compile with every category, so
// that its inputs reach every printer.
TEST(FuzzRegressions, QuerySeedLocalesAreComplete) {
    for (unsigned v = 0; v < vxfuzz::query_seeds().size(); ++v) {
        SCOPED_TRACE(v);
        const std::string root = vxfuzz::query_seed_root(v);
        EXPECT_TRUE(fs::is_regular_file(root + "/" + vxfuzz::query_seeds()[v].codeset));
        const std::string source = vxfuzz::query_seeds()[v].source;
        for (const char* f : {"LC_CTYPE", "LC_COLLATE"})
            EXPECT_TRUE(fs::is_regular_file(root + "/loc/" + f)) << f;
        if (source[0] == '!') {
            EXPECT_TRUE(fs::is_symlink(root + "/loc/LC_CTYPE"));
        }
        if (source.find("full_XX") == std::string::npos || source[0] == '!') continue;
        for (const char* f : {"LC_MONETARY", "LC_NUMERIC", "LC_TIME", "LC_MESSAGES"})
            EXPECT_TRUE(fs::is_regular_file(root + "/loc/" + f)) << f;
    }
}

// query_fuzz found the memory probe reading wherever a damaged code set
// offset pointed (ASan: memchr in check_string). The name is now read
// through the checked reader: error 399, nothing read outside the file.
TEST(FuzzRegressions, CodesetNameOutsideTheFileIsError399) {
    const std::string seed = vxfuzz::query_seed_root(0);
    vxtest::TempDir dir;
    fs::copy(seed, dir.path(), fs::copy_options::recursive);
    std::string num = vxtest::read_file(dir.file("loc/LC_NUMERIC"));
    ASSERT_GE(num.size(), sizeof(__vx_punct_t) + sizeof(__vx_num_t));
    __vx_punct_t punct;
    std::memcpy(&punct, num.data(), sizeof punct);
    const std::size_t ext = sizeof punct + punct.ext_off;
    ASSERT_LE(ext + sizeof(__vx_num_t), num.size());
    // codeset_off, the first word of the extension record: a megabyte on.
    const std::uint32_t far = 1u << 20;
    std::memcpy(&num[ext], &far, sizeof far);
    vxtest::write_file(dir.file("loc/LC_NUMERIC"), num);

    setenv("VXSTD_LOCALE_ROOT", dir.path().c_str(), 1);
    setenv("LANG", "loc", 1);
    unsetenv("LC_ALL");
    QueryContext q;
    testing::internal::CaptureStderr();
    EXPECT_THROW(load_databases(q), loc_exception);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "Error 399: " + dir.file("loc/LC_NUMERIC") +
                       ": damaged database: code set name\n");
}

// Nothing of one input reaches the next: each input prints the same
// whether it runs first or after all the others.
namespace {

// Pointers in messages ("0x..." in hex) differ from run to run.
std::string mask_addresses(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (text.compare(i, 2, "0x") == 0 && i + 2 < text.size() &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2])) &&
            !std::isupper(static_cast<unsigned char>(text[i + 2]))) {
            i += 2;
            while (i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) ||
                                       (text[i] >= 'a' && text[i] <= 'f')))
                ++i;
            out += "ADDR";
        } else {
            out += text[i++];
        }
    }
    return out;
}

// Runs one input with the standard streams in a file; returns what it
// printed, with addresses blanked (mappings move between runs).
std::string printed(entry_t entry, const std::string& input) {
    vxtest::TempDir dir;
    const std::string path = dir.file("out");
    std::cout.flush();
    std::fflush(stdout);
    std::fflush(stderr);
    const int out = dup(1), err = dup(2);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 1);
    dup2(fd, 2);
    close(fd);
    entry(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    std::cout.flush();
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(out, 1);
    dup2(err, 2);
    close(out);
    close(err);
    return mask_addresses(vxtest::read_file(path));
}

void same_in_any_order(entry_t entry, const std::vector<std::string>& inputs) {
    std::vector<std::string> first;
    for (const std::string& in : inputs) first.push_back(printed(entry, in));
    for (std::size_t i = inputs.size(); i-- > 0;) {
        SCOPED_TRACE("input " + std::to_string(i));
        EXPECT_EQ(printed(entry, inputs[i]), first[i]);
    }
    bool any = false;
    for (const std::string& f : first) any = any || !f.empty();
    EXPECT_TRUE(any) << "the inputs printed nothing";
}

std::string compiler_case(unsigned flags, const std::string& map, const std::string& source) {
    return std::string(1, static_cast<char>(flags)) + vxtest::read_file(map) + "\n%%%%\n" + source;
}

}  // namespace

TEST(FuzzRegressions, CompilerInputsDoNotInfluenceEachOther) {
    const std::string top = VX_SOURCE_DIR;
    const std::string latin1 = top + "/nls/charmaps/ISO-8859-1";
    const std::string utf8 = top + "/tests/fixtures/fuzz/UTF-8";
    const std::string full = vxtest::read_file(top + "/tests/fixtures/fuzz/full_XX");
    // Notes, -w, a printed result, UCS values, a copy through the bundled
    // tree, a source error, a warning without -c.
    same_in_any_order(vxfuzz::compiler_input,
                      {compiler_case(0x10, latin1, full), compiler_case(0x20, latin1, full),
                       compiler_case(0x81, latin1, full), compiler_case(0x97, utf8, full),
                       compiler_case(0x51, latin1, "LC_TIME\ncopy \"de_DE\"\nEND LC_TIME\n"),
                       compiler_case(0x10, latin1, "LC_NUMERIC\ndecimal_point <nosuch>\n"),
                       compiler_case(0x00, latin1, "LC_CTYPE\nupper <a>\nlower <a>\nEND LC_CTYPE\n")});
}

TEST(FuzzRegressions, QueryInputsDoNotInfluenceEachOther) {
    vxtest::TempDir corpus;
    vxfuzz::write_query_corpus(corpus.path());
    std::vector<std::string> inputs;
    // Every seed locale and file with a few option sets.
    unsigned n = 0;
    for (const auto& e : fs::directory_iterator(corpus.path())) {
        std::string in = vxtest::read_file(e.path().string());
        const unsigned char opts[] = {0x83, 0x00, 0x1e, 0xff, 0x2b};
        in[1] = static_cast<char>(opts[n % 5]);
        in[2] = static_cast<char>(n * 7);
        ++n;
        inputs.push_back(in);
    }
    // One with a damaged header: an error in the middle.
    std::string bad = inputs.front();
    bad.resize(40);
    inputs.insert(inputs.begin() + 3, bad);
    same_in_any_order(vxfuzz::query_input, inputs);
}

// compiler_fuzz: a NUL byte in <code_set_name> reached the codeset
// database's file name, and the writer's temporary could not be made (an
// I/O exception instead of a diagnostic). The name is refused where it is
// read.
TEST(FuzzRegressions, NulInCodeSetNameIsRefused) {
    vxtest::TempDir dir;
    const std::string map = dir.file("map");
    const std::string body = "<mb_cur_max> 1\nCHARMAP\n<A> \\x41\nEND CHARMAP\n";
    static const char bad[] = "<code_set_name> ISO-8859-1\0x\n";
    vxtest::write_file(map, std::string(bad, sizeof bad - 1) + body);
    vxfuzz::InputSession session;
    testing::internal::CaptureStderr();
    EXPECT_THROW(Charmap("", map.c_str(), false, true, true, true), loc_exception);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(map + ":1: Error 312: string expected following <code_set_name>\n"),
              std::string::npos)
        << err;
    // A plain name still works.
    vxtest::write_file(map, "<code_set_name> ISO-8859-1\n" + body);
    testing::internal::CaptureStderr();
    Charmap ok("", map.c_str(), false, true, true, true);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(ok.get_code_set_name(), "ISO-8859-1");
}

// Found next to the one above: a copy target with a NUL byte opened the
// file named by the part before it, and LC_CTYPE's shared file name was cut
// there too, so the run ended in an I/O exception. Now error 312.
TEST(FuzzRegressions, NulInCopyTargetIsRefused) {
    vxtest::TempDir dir;
    vxtest::write_file(dir.file("shared_XX"),
                       vxtest::read_file(std::string(VX_SOURCE_DIR) + "/tests/fixtures/fuzz/full_XX"));
    fs::create_directory(dir.file("out"));
    for (const char* cat : {"LC_CTYPE", "LC_TIME"}) {
        SCOPED_TRACE(cat);
        const std::string src = std::string(cat) + "\ncopy \"" + dir.file("shared_XX") +
                                std::string(1, '\0') + "\"\nEND " + cat + "\n";
        vxtest::write_file(dir.file("src"), src);
        const vxtest::RunResult r =
            vxtest::run({vxtest::localedef_path(), "-w", "-c", "-f",
                         std::string(VX_SOURCE_DIR) + "/nls/charmaps/ISO-8859-1", "-i",
                         dir.file("src"), dir.file("out/loc")});
        EXPECT_EQ(r.status, 4);
        EXPECT_NE(r.err.find(":2: Error 312: expected string following \"copy\" directive\n"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(r.err.find("I/O exception"), std::string::npos) << r.err;
        EXPECT_TRUE(fs::exists(dir.file("out/ISO-8859-1")));  // the codeset database
        EXPECT_FALSE(fs::exists(dir.file("out/loc/" + std::string(cat))));
    }
}

// The same for a transliteration include: the name is passed over instead
// of opening the file named by its part before the NUL.
TEST(FuzzRegressions, NulInTranslitIncludeIsPassedOver) {
    vxtest::TempDir dir;
    vxtest::write_file(dir.file("inc"), "no block here\n");
    fs::create_directory(dir.file("out"));
    const std::string src = "LC_CTYPE\ntranslit_start\ninclude \"inc" + std::string(1, '\0') +
                            "\"\n<U00C4> \"<A>\"\ntranslit_end\nEND LC_CTYPE\n";
    vxtest::write_file(dir.file("src"), src);
    const vxtest::RunResult r = vxtest::run(
        {vxtest::localedef_path(), "-w", "-c", "-f",
         std::string(VX_SOURCE_DIR) + "/nls/charmaps/ISO-8859-1", "-i", dir.file("src"),
         dir.file("out/loc")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(fs::exists(dir.file("out/loc/LC_CTYPE")));
    // A plain name is still opened (and here refused for its missing block).
    vxtest::write_file(dir.file("src"), "LC_CTYPE\ntranslit_start\ninclude \"inc\"\n"
                                        "translit_end\nEND LC_CTYPE\n");
    const vxtest::RunResult plain = vxtest::run(
        {vxtest::localedef_path(), "-w", "-c", "-f",
         std::string(VX_SOURCE_DIR) + "/nls/charmaps/ISO-8859-1", "-i", dir.file("src"),
         dir.file("out/loc")});
    EXPECT_EQ(plain.status, 4);
    EXPECT_NE(plain.err.find("no translit_start found in included file"), std::string::npos)
        << plain.err;
}
