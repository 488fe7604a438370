// The six later categories and the later keywords of LC_TIME and
// LC_MESSAGES, end to end: localedef writes them, the query mode answers
// what the host answers for the same source (its values, learnt from the
// host's `locale -k`, are the fixtures' .host files).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "tests/unit/records_support.h"

namespace {

using records_test::Bytes;
using records_test::compile;
using records_test::fixture;
using vxtest::RunResult;

const std::vector<std::string> locale_vars = {
    "LANG",     "LC_ALL",        "LC_CTYPE", "LC_COLLATE", "LC_TIME",        "LC_MONETARY",
    "LC_NUMERIC", "LC_MESSAGES", "LC_PAPER", "LC_NAME",    "LC_ADDRESS",     "LC_TELEPHONE",
    "LC_MEASUREMENT", "LC_IDENTIFICATION"};

RunResult query(const std::string& root, const std::vector<std::string>& args,
                std::vector<std::string> env) {
    std::vector<std::string> argv = {"--locale-mode"};
    argv.insert(argv.end(), args.begin(), args.end());
    vxtest::RunOptions o;
    o.unset_env = locale_vars;
    env.push_back("VXSTD_LOCALE_ROOT=" + root);
    o.set_env = env;
    return vxtest::localedef(argv, o);
}

// The host's `locale -k` lines in this system's notation: the items of a
// list quoted one by one.
std::map<std::string, std::string> host_values(const std::string& file) {
    static const std::vector<std::string> lists = {"abday", "day",     "abmon",     "mon",
                                                   "am_pm", "alt_mon", "ab_alt_mon"};
    std::map<std::string, std::string> out;
    std::string text = vxtest::read_file(file);
    for (std::size_t at = 0; at < text.size();) {
        std::size_t nl = text.find('\n', at);
        const std::string line = text.substr(at, nl - at);
        at = nl == std::string::npos ? text.size() : nl + 1;
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string kw = line.substr(0, eq);
        std::string v = line.substr(eq + 1);
        if (std::find(lists.begin(), lists.end(), kw) != lists.end()) {
            std::string q = "\"";
            for (char c : v.substr(1, v.size() - 2)) q += c == ';' ? std::string("\";\"") : std::string(1, c);
            v = q + "\"";
        }
        out[kw] = v;
    }
    return out;
}

const char* const later_categories[] = {"LC_TIME",      "LC_MESSAGES",    "LC_PAPER",
                                        "LC_NAME",      "LC_ADDRESS",     "LC_TELEPHONE",
                                        "LC_MEASUREMENT", "LC_IDENTIFICATION"};

class LaterCategories : public ::testing::Test {
protected:
    vxtest::TempDir dir;
    std::string locale(const std::string& name) {
        RunResult r = compile(fixture("cats/" + name), dir.file(name));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        return dir.file(name);
    }
    // Every keyword of `categories` that the host printed, as we print it.
    void expect_host_values(const std::string& name, const std::vector<std::string>& categories) {
        locale(name);
        std::vector<std::string> args = {"-k"};
        args.insert(args.end(), categories.begin(), categories.end());
        RunResult r = query(dir.path(), args, {"LC_ALL=" + name});
        ASSERT_EQ(r.status, 0) << r.err;
        std::map<std::string, std::string> ours;
        for (std::size_t at = 0; at < r.out.size();) {
            std::size_t nl = r.out.find('\n', at);
            const std::string line = r.out.substr(at, nl - at);
            at = nl + 1;
            const std::size_t eq = line.find('=');
            if (eq != std::string::npos) ours.emplace(line.substr(0, eq), line.substr(eq + 1));
        }
        const std::map<std::string, std::string> host =
            host_values(fixture("cats/" + name + ".host"));
        int compared = 0;
        for (const auto& [kw, v] : host) {
            // The host prints its first entry, the code set and empty
            // fields; ours are the source's statements (below).
            if (kw == "category" || !ours.count(kw)) continue;
            EXPECT_EQ(ours[kw], v) << kw;
            ++compared;
        }
        // Every keyword we print the host printed too.
        for (const auto& [kw, v] : ours) {
            if (kw != "era" && kw != "alt_digits" && kw != "era_d_t_fmt" && kw != "era_d_fmt" &&
                kw != "era_t_fmt") {
                EXPECT_TRUE(host.count(kw)) << kw;
            }
        }
        EXPECT_GT(compared, 0);
    }
};

TEST_F(LaterCategories, EveryKeywordAsTheHostHasIt) {
    expect_host_values("xx_XX", std::vector<std::string>(std::begin(later_categories),
                                                         std::end(later_categories)));
}

// A section without the later keywords shows the host's defaults. (A
// section the source leaves out shows the C values; the host writes its
// own defaults for it instead.)
TEST_F(LaterCategories, LeftOutKeywordsShowTheHostsDefaults) {
    expect_host_values("xx_YY", {"LC_TIME", "LC_MESSAGES"});
}

TEST_F(LaterCategories, CategoryStatementsInSourceOrder) {
    // A line of strings alone: an entry each, without a category name.
    vxtest::write_file(dir.file("strings"),
                       "LC_IDENTIFICATION\ncategory \"LC_CTYPE\";\"LC_TIME\"\n"
                       "category \"x:1\";LC_PAPER\nrevision \"2\"\nEND LC_IDENTIFICATION\n");
    ASSERT_EQ(compile(dir.file("strings"), dir.file("strings_XX")).status, 0);
    EXPECT_EQ(query(dir.path(), {"-k", "category", "revision"}, {"LC_ALL=strings_XX"}).out,
              "category=\"LC_CTYPE\";\"LC_TIME\";\"x:1\\;LC_PAPER\"\nrevision=\"2\"\n");
    EXPECT_EQ(query(dir.path(), {"-kl", "category"}, {"LC_ALL=strings_XX"}).out,
              "category \"LC_CTYPE\"\ncategory \"LC_TIME\"\ncategory \"x:1\";LC_PAPER\n");

    locale("xx_XX");
    RunResult r = query(dir.path(), {"-k", "category"}, {"LC_ALL=xx_XX"});
    EXPECT_EQ(r.out,
              "category=\"i18n:2012\\;LC_IDENTIFICATION\";\"i18n:2012\\;LC_CTYPE\";"
              "\"i18n:2012\\;LC_TIME\";\"i18n:2012\\;LC_MESSAGES\";\"i18n:2012\\;LC_PAPER\";"
              "\"i18n:2012\\;LC_NAME\";\"i18n:2012\\;LC_ADDRESS\";\"i18n:2012\\;LC_TELEPHONE\";"
              "\"i18n:2012\\;LC_MEASUREMENT\"\n");
}

// With -h each later category finds its map as the others do (none here:
// the values in their own notation, warning 709 silenced).
TEST_F(LaterCategories, SymbolicNamesWithoutAMap) {
    locale("xx_XX");
    RunResult r = query(dir.path(), {"-w", "-h", "-k", "name_mr", "category", "country_num"},
                        {"LC_ALL=xx_XX"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.substr(0, 38), "name_mr=\"Mr.\"\ncategory=\"i18n:2012\\;LC_");
    EXPECT_EQ(r.out.substr(r.out.size() - 16), "country_num=276\n");
}

// A source that leaves lang_lib and country_num out shows what the host
// shows: the terminology code and 0.
TEST_F(LaterCategories, LeftOutAddressCodes) {
    vxtest::write_file(dir.file("addr"),
                       "LC_ADDRESS\nlang_term \"epo\"\nEND LC_ADDRESS\n");
    RunResult c = compile(dir.file("addr"), dir.file("addr_XX"));
    ASSERT_EQ(c.status, 0) << c.err;
    RunResult r = query(dir.path(), {"-k", "lang_lib", "country_num", "lang_ab"}, {"LC_ALL=addr_XX"});
    EXPECT_EQ(r.out, "lang_lib=\"epo\"\ncountry_num=0\nlang_ab=\"\"\n");
}

// `-l` writes each later category as statements a source holds (`week`,
// one `category` line each, nothing for what a default stands in for): the
// text compiles back to the same bytes.
TEST_F(LaterCategories, SourceFormCompilesBack) {
    for (const char* name : {"xx_XX", "xx_YY"}) {
        SCOPED_TRACE(name);
        const std::string loc = locale(name);
        std::string text;
        for (const char* c : {"LC_MESSAGES", "LC_PAPER", "LC_NAME", "LC_ADDRESS", "LC_TELEPHONE",
                              "LC_MEASUREMENT", "LC_IDENTIFICATION"}) {
            RunResult r = query(dir.path(), {"-ck", "-l", c}, {std::string("LC_ALL=") + name});
            ASSERT_EQ(r.status, 0) << r.err;
            if (vxtest::run({"test", "-f", loc + "/" + c}).status == 0) text += r.out;
        }
        EXPECT_EQ(text.find("week-"), std::string::npos) << text;
        vxtest::write_file(dir.file("again.src"), text);
        RunResult c = compile(dir.file("again.src"), dir.file("again"));
        ASSERT_EQ(c.status, 0) << c.err << text;
        for (const char* f : {"LC_MESSAGES", "LC_PAPER", "LC_NAME", "LC_ADDRESS", "LC_TELEPHONE",
                              "LC_MEASUREMENT", "LC_IDENTIFICATION"}) {
            const bool there = vxtest::run({"test", "-f", loc + "/" + f}).status == 0;
            if (there) {
                EXPECT_EQ(vxtest::read_file(dir.file(std::string("again/") + f)),
                          vxtest::read_file(loc + "/" + f))
                    << f;
            }
        }
        vxtest::run({"rm", "-rf", dir.file("again")});
    }
    RunResult r = query(dir.path(), {"-kl", "category"}, {"LC_ALL=xx_XX"});
    EXPECT_EQ(r.out.substr(0, 69),
              "category \"i18n:2012\";LC_IDENTIFICATION\ncategory \"i18n:2012\";LC_CTYPE\n");
}

// Later keywords given empty are "not given": the file is the one a source
// without them writes (the C locale's `yesstr ""`).
TEST_F(LaterCategories, EmptyLaterKeywordsWriteNoExtension) {
    vxtest::write_file(dir.file("a"), "LC_MESSAGES\nyesexpr \"^y\"\nEND LC_MESSAGES\n");
    vxtest::write_file(dir.file("b"), "LC_MESSAGES\nyesexpr \"^y\"\nyesstr \"\"\nnostr \"\"\n"
                                      "END LC_MESSAGES\n");
    ASSERT_EQ(compile(dir.file("a"), dir.file("a_XX")).status, 0);
    ASSERT_EQ(compile(dir.file("b"), dir.file("b_XX")).status, 0);
    EXPECT_EQ(vxtest::read_file(dir.file("b_XX/LC_MESSAGES")),
              vxtest::read_file(dir.file("a_XX/LC_MESSAGES")));
}

// The files in the style of LC_MESSAGES, byte for byte.
TEST_F(LaterCategories, NumberFilesByteForByte) {
    const std::string loc = locale("xx_XX");
    Bytes paper;
    paper.u32(0).u32(6).u32(279).u32(216).u32(0).narrow("UTF-8").narrow("utf8.cm");
    EXPECT_EQ(vxtest::read_file(loc + "/LC_PAPER"), paper.s);
    Bytes meas;
    meas.u32(0).u32(6).u32(2).u32(0).narrow("UTF-8").narrow("utf8.cm");
    EXPECT_EQ(vxtest::read_file(loc + "/LC_MEASUREMENT"), meas.s);
    // Wide texts, then narrow ones, in field order.
    Bytes tel;
    tel.u32(120).u32(126).u32(96).u32(0).u32(106).u32(40).u32(113).u32(68).u32(116).u32(80);
    tel.u32(0);
    tel.wide(L"+%c %a %l").wide(L"0%a %l").wide(L"00").wide(L"999");
    tel.narrow("+%c %a %l").narrow("0%a %l").narrow("00").narrow("999");
    tel.narrow("UTF-8").narrow("utf8.cm");
    EXPECT_EQ(vxtest::read_file(loc + "/LC_TELEPHONE"), tel.s);
}

// The first layout stays as it was: LC_TIME with the later keywords is the
// file without them, its `reserved` word now the offset of the extension,
// followed by the extension; LC_MESSAGES likewise.
TEST_F(LaterCategories, ExtensionFollowsTheFirstLayoutUnchanged) {
    const std::string with = locale("xx_XX"), without = locale("xx_YY");
    for (const auto& [file, reserved_at, header] :
         {std::tuple<const char*, std::size_t, std::size_t>{"LC_TIME", 400, 404},
          {"LC_MESSAGES", 24, 28}}) {
        const std::string a = vxtest::read_file(without + "/" + file);
        const std::string b = vxtest::read_file(with + "/" + file);
        ASSERT_GT(b.size(), a.size()) << file;
        EXPECT_EQ(a.substr(reserved_at, 4), std::string(4, '\0')) << file;
        std::uint32_t ext = 0;
        std::memcpy(&ext, b.data() + reserved_at, 4);
        const std::size_t data = a.size() - header;
        EXPECT_EQ(ext, (data + 3) / 4 * 4) << file;
        std::string b_first = b.substr(0, a.size());
        b_first.replace(reserved_at, 4, std::string(4, '\0'));
        EXPECT_EQ(b_first, a) << file;
        EXPECT_EQ(b.substr(a.size(), header + ext - a.size()),
                  std::string(header + ext - a.size(), '\0'))
            << file << ": padding";
    }
}

TEST_F(LaterCategories, TheCLocaleValues) {
    RunResult r = query(dir.path(),
                        {"-k", "height", "width", "measurement", "week-1stweek", "first_weekday",
                         "alt_mon", "country_num", "tel_int_fmt", "yesstr", "date_fmt"},
                        {"LC_ALL=C"});
    EXPECT_EQ(r.out,
              "height=297\nwidth=210\nmeasurement=1\nweek-1stweek=4\nfirst_weekday=1\n"
              "alt_mon=\"January\";\"February\";\"March\";\"April\";\"May\";\"June\";"
              "\"July\";\"August\";\"September\";\"October\";\"November\";\"December\"\n"
              "country_num=0\ntel_int_fmt=\"+%c %a %l\"\nyesstr=\"\"\n"
              "date_fmt=\"%a %b %e %H:%M:%S %Z %Y\"\n");
}

// `locale` alone: the twelve categories in the host's order.
TEST_F(LaterCategories, EnvironmentSummaryListsTwelveCategories) {
    RunResult r = query(dir.path(), {}, {"LANG=de_DE", "LC_PAPER=C"});
    EXPECT_EQ(r.out,
              "LANG=de_DE\nLC_CTYPE=\"de_DE\"\nLC_NUMERIC=\"de_DE\"\nLC_TIME=\"de_DE\"\n"
              "LC_COLLATE=\"de_DE\"\nLC_MONETARY=\"de_DE\"\nLC_MESSAGES=\"de_DE\"\n"
              "LC_PAPER=C\nLC_NAME=\"de_DE\"\nLC_ADDRESS=\"de_DE\"\nLC_TELEPHONE=\"de_DE\"\n"
              "LC_MEASUREMENT=\"de_DE\"\nLC_IDENTIFICATION=\"de_DE\"\nLC_ALL=\n");
}

// Bad values: a numbered error at the value, exit status 4, no locale.
TEST_F(LaterCategories, BadNumbersAreErrors) {
    struct Case {
        const char* source;
        const char* message;
    } cases[] = {
        {"LC_PAPER\nheight 0\nwidth 210\nEND LC_PAPER\n", "height"},
        {"LC_MEASUREMENT\nmeasurement 3\nEND LC_MEASUREMENT\n", "measurement"},
        {"LC_ADDRESS\ncountry_num 1000\nEND LC_ADDRESS\n", "country_num"},
        {"LC_TIME\nweek 7;19971130;8\nEND LC_TIME\n", "week"},
        {"LC_TIME\nfirst_weekday 0\nEND LC_TIME\n", "first_weekday"},
        {"LC_TIME\ncal_direction x\nEND LC_TIME\n", "cal_direction"},
    };
    for (const Case& c : cases) {
        vxtest::write_file(dir.file("bad"), c.source);
        RunResult r = compile(dir.file("bad"), dir.file("bad_XX"));
        EXPECT_EQ(r.status, 4) << c.source;
        EXPECT_NE(r.err.find("399"), std::string::npos) << c.source << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.source << r.err;
        EXPECT_NE(vxtest::run({"test", "-e", dir.file("bad_XX")}).status, 0) << c.source;
    }
}

}  // namespace
