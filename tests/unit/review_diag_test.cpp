// The source-line echo over many diagnostics of one run: each shows the
// line its token names, whatever order the lines come in and whatever
// happened to the file in between.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "localedef/scanner/diag.h"
#include "tests/support/diag_capture.h"
#include "tests/support/test_support.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

class EchoSequence : public vxtest::DiagTest {
protected:

    // The echo part of a warning about `name` at line/column of `file`.
    static std::string echo(const std::string& file, std::uint32_t line, std::uint32_t column,
                            const std::string& name) {
        const Scanner::token_t t = vxtest::token_at(file, line, column, name);
        CaptureStderr();
        issue_diag(703, false, &t, "m\n");
        std::string out = GetCapturedStderr();
        const std::string head = file + ":" + std::to_string(line) + ": Warning 703: m\n";
        EXPECT_EQ(out.compare(0, head.size(), head), 0) << out;
        return out.size() >= head.size() ? out.substr(head.size()) : out;
    }

    static std::string shown(const std::string& text, std::uint32_t column, std::size_t carets) {
        return "\t\t" + text + "\n\t\t" + std::string(column, ' ') + std::string(carets, '^') +
               "\n";
    }
};

}  // namespace

TEST_F(EchoSequence, AnyOrderOfLinesInOneFile) {
    vxtest::TempDir dir;
    const std::string src = dir.file("src");
    std::string text;
    for (int i = 1; i <= 50; ++i) text += "line" + std::to_string(i) + " x\n";
    vxtest::write_file(src, text);

    // Forward, repeated, backward, forward again, past the end.
    const struct {
        std::uint32_t line;
        bool exists;
    } rows[] = {{2, true},  {2, true},  {7, true},  {3, true},  {1, true},
                {50, true}, {51, false}, {49, true}, {10, true}, {60, false}};
    for (const auto& r : rows) {
        const std::string want =
            r.exists ? shown("line" + std::to_string(r.line) + " x", 0, 5) : std::string();
        EXPECT_EQ(echo(src, r.line, 0, "line1"), want) << "line " << r.line;
    }
}

TEST_F(EchoSequence, TwoFilesInTurn) {
    vxtest::TempDir dir;
    const std::string a = dir.file("a"), b = dir.file("b");
    vxtest::write_file(a, "a1\na2\na3\na4\n");
    vxtest::write_file(b, "b1\nb2\nb3\n");
    EXPECT_EQ(echo(a, 2, 0, "a2"), shown("a2", 0, 2));
    EXPECT_EQ(echo(b, 3, 1, "3"), shown("b3", 1, 1));
    EXPECT_EQ(echo(a, 4, 0, "a4"), shown("a4", 0, 2));
    EXPECT_EQ(echo(b, 1, 0, "b1"), shown("b1", 0, 2));
}

TEST_F(EchoSequence, FileChangedOrRemovedBetweenDiagnostics) {
    vxtest::TempDir dir;
    const std::string src = dir.file("src");
    vxtest::write_file(src, "one\ntwo\nthree\nfour\n");
    EXPECT_EQ(echo(src, 2, 0, "two"), shown("two", 0, 3));

    // Rewritten with other line lengths.
    vxtest::write_file(src, "a much longer first line\nb\nc\nd\n");
    EXPECT_EQ(echo(src, 3, 0, "c"), shown("c", 0, 1));

    // Replaced by another file of the same size.
    const std::string other = dir.file("other");
    vxtest::write_file(other, "aaaaaaaaaaaaaaaaaaaaaaaa\nB\nC\nD\n");
    ASSERT_EQ(std::rename(other.c_str(), src.c_str()), 0);
    EXPECT_EQ(echo(src, 4, 0, "D"), shown("D", 0, 1));

    // Gone: location and message, no echo.
    unlink(src.c_str());
    EXPECT_EQ(echo(src, 4, 0, "D"), "");
}
