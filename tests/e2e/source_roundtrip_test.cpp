// The source form compiles back to the same bytes: a fixture locale is
// compiled, its categories are written as source and compiled again with
// the same map, and every database is compared byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "localedef/query/source_collate.h"
#include "localedef/query/source_ctype.h"
#include "localedef/query/source_read.h"
#include "tests/support/db_images.h"
#include "tests/support/test_support.h"

namespace {

std::string fixture(const std::string& name) {
    return std::string(vxtest::source_dir()) + "/tests/fixtures/source/" + name;
}

class SourceRoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(root());
        vxtest::RunResult r =
            vxtest::compile_locale({"-c"}, fixture("latin.cm"), fixture("latin.src"),
                                   root() + "/xx_XX");
        ASSERT_EQ(r.status, 0) << r.err;
    }
    std::string root() const { return dir.file("root"); }
    std::string db(const std::string& file) const {
        return vxtest::read_file(root() + "/" + file);
    }

    // `category` of the locale compiled from `section` (its body) alone.
    std::string recompiled(const std::string& category, const std::string& body) {
        const std::string src = dir.file(category + ".src");
        vxtest::write_file(src, category + "\n" + body + "END " + category + "\n");
        const std::string out = dir.file("again." + category + "/xx_XX");
        std::filesystem::create_directories(dir.file("again." + category));
        vxtest::RunResult r = vxtest::compile_locale({"-c"}, fixture("latin.cm"), src, out);
        EXPECT_EQ(r.status, 0) << r.err;
        return vxtest::read_file(out + "/" + category);
    }

    vxtest::TempDir dir;
};

TEST_F(SourceRoundTrip, CtypeAndCollateWritersGiveTheSameBytes) {
    vximg::Loaded l;
    l.ctype(db("xx_XX/LC_CTYPE"));
    l.collate(db("xx_XX/LC_COLLATE"));
    l.codecvt(db("ISO-8859-1"));
    codeset_charset_t cs(l.q, nullptr);

    ctype_values_t ctype;
    ASSERT_TRUE(read_ctype_values(l.q, ctype));
    std::string body;
    write_ctype_source(body, ctype, cs);
    // The second toupper pair of a only changes its narrow mapping.
    EXPECT_NE(body.find(";(<U0061>,<U0042>)\n"), std::string::npos) << body;
    EXPECT_EQ(recompiled("LC_CTYPE", body), db("xx_XX/LC_CTYPE")) << body;

    collate_values_t collate;
    ASSERT_TRUE(read_collate_values(l.q, collate));
    body.clear();
    write_collate_source(body, collate, cs);
    // b's first element stays in the array, reached by no key.
    EXPECT_NE(body.find("\n<VX_UNREACHED_0> "), std::string::npos) << body;
    EXPECT_EQ(recompiled("LC_COLLATE", body), db("xx_XX/LC_COLLATE")) << body;
}

}  // namespace
