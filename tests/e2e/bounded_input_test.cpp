// Inputs a user or an attacker may hand to localedef that must end at once
// with a clear diagnostic, or compile exactly as their plain form: sources
// from a pipe or a FIFO, CRLF line ends, sources without any section,
// overlong encodings and huge tokens.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace {

using vxtest::read_file;
using vxtest::write_file;

// A warning echoed while its line is the current one (709), one about a line
// read long before (703, issued at the end of the section), and a later
// section that must not be lost.
const char* const two_warnings =
    "LC_CTYPE\ntranslit_start\n<U00C4> \"<A>\" 12\ntranslit_end\nEND LC_CTYPE\n"
    "LC_COLLATE\norder_start forward\n<A>\n<nosuch>\n<B>\norder_end\nEND LC_COLLATE\n"
    "LC_NUMERIC\ndecimal_point \"<comma>\"\nEND LC_NUMERIC\n";

class BoundedInput : public testing::Test {
protected:
    void SetUp() override { fs::create_directory(dir.file("out")); }

    std::string map() const { return std::string(vxtest::source_dir()) + "/nls/charmaps/ISO-8859-1"; }

    vxtest::RunResult localedef(const std::vector<std::string>& args,
                                const vxtest::RunOptions& opts = {}) {
        std::vector<std::string> argv = {"-w701"};
        argv.insert(argv.end(), args.begin(), args.end());
        return vxtest::localedef(argv, opts);
    }

    // Every file below `root`, by relative path, with its bytes.
    static std::vector<std::pair<std::string, std::string>> tree(const std::string& root) {
        std::vector<std::pair<std::string, std::string>> files;
        for (const auto& e : fs::recursive_directory_iterator(root))
            if (e.is_regular_file())
                files.emplace_back(fs::relative(e.path(), root).string(), read_file(e.path().string()));
        std::sort(files.begin(), files.end());
        return files;
    }

    vxtest::TempDir dir;
};

// Writes `text` into the FIFO `path` once a reader has opened it; gives up
// after 10 s so that a failing run cannot hang the test.
void feed_fifo(const std::string& path, const std::string& text) {
    int fd = -1;
    for (int i = 0; i < 1000 && fd < 0; ++i) {
        fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (fd < 0) return;
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    for (std::size_t done = 0; done < text.size();) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    close(fd);
}

TEST_F(BoundedInput, SourceFromAPipeOrAFifoCompilesAsFromAFile) {
    write_file(dir.file("src"), two_warnings);
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
    // The echo of a line of a stream comes from the line the scanner holds;
    // one gone by is not echoed (the stream cannot be read again).
    auto expected_err = [](const std::string& path, bool file) {
        return path + ":3: Warning 709: ignoring unexpected token in transliteration statement\n"
                      "\t\t<U00C4> \"<A>\" 12\n\t\t              ^^\n" +
               path + ":9: Warning 703: unknown symbol name <nosuch> found in LC_COLLATE definition\n" +
               (file ? "\t\t<nosuch>\n\t\t^^^^^^^^\n" : "") +
               "Warning 704: some characters in the codeset were not explicitly given a collation "
               "value in loc; they sort after all others\n";
    };

    fs::create_directory(dir.file("out/file"));
    const auto from_file = localedef({"-c", "-f", map(), "-i", dir.file("src"), dir.file("out/file/loc")});
    EXPECT_EQ(from_file.status, 0);
    EXPECT_EQ(from_file.err, expected_err(dir.file("src"), true));
    const auto want = tree(dir.file("out/file"));
    ASSERT_EQ(want.size(), 4u);  // LC_CTYPE, LC_COLLATE, LC_NUMERIC and the codeset file

    fs::create_directory(dir.file("out/pipe"));
    vxtest::RunOptions piped;
    piped.input = two_warnings;
    const auto from_pipe =
        localedef({"-c", "-f", map(), "-i", "/dev/stdin", dir.file("out/pipe/loc")}, piped);
    EXPECT_EQ(from_pipe.status, 0);
    EXPECT_EQ(from_pipe.err, expected_err("/dev/stdin", false));
    EXPECT_EQ(tree(dir.file("out/pipe")), want);

    fs::create_directory(dir.file("out/fifo"));
    std::thread writer(feed_fifo, dir.file("fifo"), std::string(two_warnings));
    const auto from_fifo =
        localedef({"-c", "-f", map(), "-i", dir.file("fifo"), dir.file("out/fifo/loc")});
    writer.join();
    EXPECT_EQ(from_fifo.status, 0);
    EXPECT_EQ(from_fifo.err, expected_err(dir.file("fifo"), false));
    EXPECT_EQ(tree(dir.file("out/fifo")), want);

    // An error in a stream: reported with the held line, no hang.
    vxtest::RunOptions bad;
    bad.input = "LC_NUMERIC\ndecimal_point \"<comma>\n";
    fs::create_directory(dir.file("out/bad"));
    const auto error = localedef({"-c", "-f", map(), "-i", "/dev/stdin", dir.file("out/bad/loc")}, bad);
    EXPECT_EQ(error.status, 4);
    const std::string reported = "/dev/stdin:2: Error 312: unterminated string\t\tdecimal_point "
                                 "\"<comma>\n\t\t              ^^^^^^^^\n";
    EXPECT_EQ(error.err.substr(0, reported.size()), reported);
}

// CRLF line ends in the source and the map: the same locale as with LF.
TEST_F(BoundedInput, CrlfLineEndsCompileAsLf) {
    const std::string src = std::string(vxtest::source_dir()) + "/tests/fixtures/fuzz/full_XX";
    auto crlf = [](const std::string& text) {
        std::string out;
        for (char c : text) {
            if (c == '\n') out += '\r';
            out += c;
        }
        return out;
    };
    fs::create_directories(dir.file("crlf/map"));
    write_file(dir.file("crlf/src"), crlf(read_file(src)));
    write_file(dir.file("crlf/map/ISO-8859-1"), crlf(read_file(map())));
    fs::create_directory(dir.file("out/lf"));
    fs::create_directory(dir.file("out/crlf"));
    const auto lf = localedef({"-c", "-f", map(), "-i", src, dir.file("out/lf/loc")});
    const auto cr = localedef({"-c", "-f", dir.file("crlf/map/ISO-8859-1"), "-i", dir.file("crlf/src"),
                               dir.file("out/crlf/loc")});
    EXPECT_EQ(lf.status, 0) << lf.err;
    EXPECT_EQ(cr.status, 0) << cr.err;
    EXPECT_EQ(cr.err, lf.err);
    const auto want = tree(dir.file("out/lf"));
    EXPECT_EQ(want.size(), 7u);  // every category and the codeset file
    EXPECT_EQ(tree(dir.file("out/crlf")), want);
}

// A source with no category section at all: warning 716, recorded, so that
// nothing is written without -c.
TEST_F(BoundedInput, SourceWithoutAnySectionDrawsWarning716) {
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"NUL bytes", std::string(1000, '\0')},
        {"prose", "This is not a locale.\nEND\n"},
        {"lower-case keywords", "lc_numeric\ndecimal_point \",\"\nend lc_numeric\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir.file("out"));
        fs::create_directory(dir.file("out"));
        write_file(dir.file("src"), c.text);
        const std::string warning =
            "Warning 716: no category section found in " + dir.file("src") + "\n";
        auto r = localedef({"-f", map(), "-i", dir.file("src"), dir.file("out/loc")});
        EXPECT_EQ(r.status, 4);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, warning + "Warnings occurred - No output produced\n");
        EXPECT_TRUE(tree(dir.file("out")).empty());
        // With -c: the codeset file only.
        r = localedef({"-c", "-f", map(), "-i", dir.file("src"), dir.file("out/loc")});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, warning);
        const auto files = tree(dir.file("out"));
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0].first, "ISO-8859-1");
    }
    // A section of a category not compiled here is a section all the same.
    write_file(dir.file("src"), "LC_ADDRESS\nEND LC_ADDRESS\n");
    const auto r = localedef({"-f", map(), "-i", dir.file("src"), dir.file("out/loc2")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
}

// An encoding far beyond <mb_cur_max> ends the run at its line, at once and
// whether or not the codeset file exists; the long line is echoed cut.
TEST_F(BoundedInput, OverlongEncodingsEndAtTheirLine) {
    write_file(dir.file("src"), "LC_NUMERIC\ndecimal_point \"<comma>\"\nEND LC_NUMERIC\n");
    for (const std::size_t length : {8000u, 60000u}) {
        for (const bool with_max : {false, true}) {
            for (const bool codeset_present : {false, true}) {
                SCOPED_TRACE(std::to_string(length) + (with_max ? " <mb_cur_max> 2" : "") +
                             (codeset_present ? " codeset present" : ""));
                fs::remove_all(dir.file("out"));
                fs::create_directory(dir.file("out"));
                if (codeset_present) write_file(dir.file("out/ISO-8859-1"), "old");
                std::string enc;
                for (std::size_t i = 0; i < length; ++i) enc += "\\x81";
                const std::string entry = "<U0100> " + enc;
                write_file(dir.file("map"), std::string("<code_set_name> ISO-8859-1\n") +
                                                (with_max ? "<mb_cur_max> 2\n" : "") +
                                                "CHARMAP\n<U0041> \\x41\n" + entry + "\nEND CHARMAP\n");
                const auto r = localedef({"-c", "-f", dir.file("map"), "-i", dir.file("src"),
                                          dir.file("out/loc")});
                EXPECT_EQ(r.status, 4);
                EXPECT_EQ(r.err, dir.file("map") + ":" + (with_max ? "5" : "4") +
                                     ": Error 399: encoding of <U0100> is " + std::to_string(length) +
                                     " bytes long, more than " +
                                     (with_max ? "<mb_cur_max> (2)" : "16 bytes") + "\n\t\t" +
                                     entry.substr(0, 4096) + "[...]\n\t\t^^^^^^^\n");
                const auto files = tree(dir.file("out"));
                EXPECT_EQ(files.size(), codeset_present ? 1u : 0u);
            }
        }
    }
}

// A huge token: the message and the echo are cut at 4096 bytes.
TEST_F(BoundedInput, HugeTokenIsEchoedCut) {
    const std::string word(1 << 20, 'x');
    write_file(dir.file("map"), word + "\n");
    write_file(dir.file("src"), "LC_NUMERIC\nEND LC_NUMERIC\n");
    const auto r = localedef({"-c", "-f", dir.file("map"), "-i", dir.file("src"), dir.file("out/loc")});
    EXPECT_EQ(r.status, 4);
    const std::string head = dir.file("map") + ":1: Error 312: ";
    const std::string message = "unknown token " + word;
    EXPECT_EQ(r.err, head + message.substr(0, 4096) + "[...]\n\t\t" + word.substr(0, 4096) +
                         "[...]\n\t\t" + std::string(4096, '^') + "\n");
}

}  // namespace
