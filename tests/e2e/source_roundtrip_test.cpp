// The source form compiles back to the same bytes: a fixture locale is
// compiled, each category is printed by `locale -ck -l` and compiled again
// with the same map, and every database is compared byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/fixtures/query2/compiled_locale.h"
#include "tests/support/test_support.h"

namespace {

std::string fixture(const std::string& name) {
    return std::string(vxtest::source_dir()) + "/tests/fixtures/source/" + name;
}

// Every occurrence of `from` in `text` replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

class SourceRoundTrip : public ::testing::Test {
protected:
    void SetUp() override { compile(fixture("latin.cm"), fixture("latin.src")); }
    void compile(const std::string& map, const std::string& source) {
        map_ = map;
        root.compile(map, source, "xx_XX", {"-c"});
    }
    std::string db(const std::string& category) const {
        return vxtest::read_file(root.path() + "/xx_XX/" + category);
    }
    // `locale -ck -l category`; with `h`, -h and the maps of the source root.
    vxtest::RunResult query(const std::string& category, bool h = false) const {
        std::vector<std::string> args = {"-ck", "-l", category};
        if (h) args.insert(args.begin(), "-h");
        return root.query("xx_XX", args, h);
    }

    // `category` of the locale compiled from `source` alone.
    std::string recompiled(const std::string& category, const std::string& source) {
        const std::string src = again.file(category + ".src");
        vxtest::write_file(src, source);
        const std::string out = again.file(category);
        vxtest::RunResult r = vxtest::compile_locale({"-c"}, map_, src, out);
        EXPECT_EQ(r.status, 0) << r.err;
        return vxtest::read_file(out + "/" + category);
    }

    q2::LocaleRoot root;
    vxtest::TempDir again;
    std::string map_;
};

TEST_F(SourceRoundTrip, EveryCategoryPrintedWithLCompilesToTheSameBytes) {
    for (const char* category :
         {"LC_CTYPE", "LC_COLLATE", "LC_MONETARY", "LC_NUMERIC", "LC_TIME", "LC_MESSAGES"}) {
        SCOPED_TRACE(category);
        const vxtest::RunResult r = query(category);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(recompiled(category, r.out), db(category)) << r.out;
    }
}

// A map that names characters otherwise than by code point: -h writes its
// names, which compile back as the code point names do for the host's maps.
TEST_F(SourceRoundTrip, MapNamesWithH) {
    std::string map = vxtest::read_file(fixture("latin.cm"));
    std::string source = vxtest::read_file(fixture("latin.src"));
    for (const auto& [code, name] : {std::pair<std::string, std::string>{"<U0073>", "<s>"},
                                     {"<U0048>", "<H>"},
                                     {"<U0020>", "<space>"}}) {
        map = replaced(map, code, name);
        source = replaced(source, code, name);
    }
    // The map where -h finds it: the source root's charmaps.
    const std::string named = root.src_root() + "/charmaps/named.cm";
    std::filesystem::create_directories(root.src_root() + "/charmaps");
    vxtest::write_file(named, map);
    vxtest::write_file(again.file("named.src"), source);
    compile(named, again.file("named.src"));
    for (const char* category : {"LC_CTYPE", "LC_COLLATE"}) {
        SCOPED_TRACE(category);
        const vxtest::RunResult r = query(category, true);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("<s>"), std::string::npos) << r.out;
        EXPECT_EQ(recompiled(category, r.out), db(category)) << r.out;
    }
}

// The values whose plain notation read back otherwise, as -l prints them.
TEST_F(SourceRoundTrip, ValuesThatNeedTheSourceForm) {
    struct {
        const char* category;
        const char* line;
    } cases[] = {
        // \xe9a would be one constant: the a after it is escaped too.
        {"LC_MONETARY", "currency_symbol \"\\xe9\\x61\"\n"},
        {"LC_MESSAGES", "yesexpr \"^[yY\\xe9\\x61]\"\n"},
        // Sign position 0 stores "()" for the narrow sign; the source gave "-".
        {"LC_MONETARY", "negative_sign \"-\"\n"},
        // 3;3;0;0: the zeros end the stored string but take their bytes.
        {"LC_NUMERIC", "grouping 3;3;0;0\n"},
        {"LC_CTYPE", "\ndigit <U0030>..<U0039>\n"},
        // (a,A);(a,B): the second pair only changes a's narrow mapping.
        {"LC_CTYPE", ";(<U0061>,<U0042>)\n"},
        // b's first element stays in the array, reached by no key.
        {"LC_COLLATE", "\n<VX_UNREACHED_0> "},
        // A string of two weights names them by collating symbols.
        {"LC_COLLATE", "\n<U00DF> \"<VX_W17><VX_W17>\";<VX_W2>\n"},
    };
    for (const auto& c : cases) {
        const vxtest::RunResult r = query(c.category);
        EXPECT_NE(r.out.find(c.line), std::string::npos) << c.line << " in\n" << r.out;
    }
    // No alternative digits or eras: no line (alt_digits "" is one empty digit).
    const std::string time = query("LC_TIME").out;
    EXPECT_EQ(time.find("alt_digits"), std::string::npos) << time;
    EXPECT_EQ(time.find("\nera "), std::string::npos) << time;
}

}  // namespace
