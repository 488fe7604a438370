// Every character of a character map, compiled by localedef, converts
// through the runtime library multibyte -> wide -> multibyte to its own
// bytes, and its UCS-4 value is the host iconv's. The bundled maps always;
// the host's UTF-8, ISO-8859-*, EUC-JP, GB18030 and BIG5 maps where the host
// has them.
#include <gtest/gtest.h>

#include <iconv.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_support.h"
#include "vxlocale/locale.h"

namespace fs = std::filesystem;

namespace {

// Reads a character map into names and byte strings, compiles a small locale with the same map,
// and sends each character through the conversion functions of the runtime library and back.
// check_map() does this for one map and, where the host's iconv knows the code set, compares the
// UCS-4 values with it. BundledMaps calls it for maps of the source tree, HostMap for maps it
// first unpacks from the host. Because read_charmap() parses the map on its own, the expected
// bytes do not come from localedef.
struct map_char_t {
    std::string name;
    std::string bytes;
};

struct charmap_t {
    std::string code_set;
    std::vector<map_char_t> chars;
};

// The characters of a map file, ranges expanded, enough of the format for
// these maps. In a range the characters follow each other: in a UTF-8 map
// their encodings are those of consecutive code points, in any other the
// last byte counts up.
charmap_t read_charmap(const std::string& path) {
    charmap_t map;
    std::string text = vxtest::read_file(path);
    // Defaults that the header may replace. The lines are read in order, so a new comment or
    // escape character applies from the line after its declaration.
    char comment = '#', escape = '\\';
    bool body = false;
    std::size_t pos = 0;
    auto hexval = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10; };
    while (pos < text.size()) {
        std::size_t nl = text.find('\n', pos);
        if (nl == std::string::npos) nl = text.size();
        std::string line = text.substr(pos, nl - pos);
        pos = nl + 1;
        if (line.empty() || line[0] == comment) continue;
        if (!body) {
            if (line.rfind("<comment_char>", 0) == 0) comment = line.back();
            else if (line.rfind("<escape_char>", 0) == 0) escape = line.back();
            else if (line.rfind("<code_set_name>", 0) == 0) {
                // 15 is the length of <code_set_name>, so the search for the value starts right
                // behind the keyword.
                std::size_t v = line.find_first_not_of(" \t", 15);
                map.code_set = line.substr(v, line.find_first_of(" \t", v) - v);
            } else if (line.rfind("CHARMAP", 0) == 0) body = true;
            continue;
        }
        // Whatever follows the character list, such as a WIDTH section, is not read.
        if (line.rfind("END CHARMAP", 0) == 0) break;
        if (line[0] != '<') continue;
        std::size_t close = line.find('>');
        std::string first = line.substr(1, close - 1), last;
        std::size_t at = close + 1;
        if (line.compare(at, 3, "..<") == 0) {
            std::size_t c2 = line.find('>', at + 3);
            last = line.substr(at + 3, c2 - at - 3);
            at = c2 + 1;
        }
        at = line.find(escape, at);
        std::string bytes;
        // Each round takes the four characters of one \xHH: \xc2\xa0 gives the two bytes C2 and
        // A0, and the loop ends at the blank behind them.
        while (at + 3 < line.size() + 1 && line[at] == escape && line[at + 1] == 'x') {
            bytes.push_back(static_cast<char>(hexval(line[at + 2]) * 16 + hexval(line[at + 3])));
            at += 4;
        }
        if (last.empty()) {
            map.chars.push_back({first, bytes});
            continue;
        }
        // <Uxxxx>..<Uyyyy>: hexadecimal numbers after the common prefix.
        std::size_t digits = first.find_first_of("0123456789ABCDEFabcdef", 1);
        // For <U00A0>..<U00A3> the digits start at index 1, so a is 160, b is 163 and four
        // characters result. The width taken from the first name keeps the leading zeros: U00A1,
        // not UA1.
        unsigned long a = std::stoul(first.substr(digits), nullptr, 16);
        unsigned long b = std::stoul(last.substr(digits), nullptr, 16);
        for (unsigned long n = a; n <= b; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "%s%0*lX", first.substr(0, digits).c_str(),
                          static_cast<int>(first.size() - digits), n);
            // Counting up the last byte would go wrong in UTF-8 where the lead byte changes:
            // U+00BF is C2 BF, but U+00C0 is C3 80. So each code point is encoded anew, which also
            // overrides the increment at the end of the loop.
            if (map.code_set == "UTF-8") {
                unsigned char buf[6];
                bytes.assign(reinterpret_cast<const char*>(buf), vxlocale::utf8_encode(n, buf));
            }
            map.chars.push_back({name, bytes});
            bytes.back() = static_cast<char>(bytes.back() + 1);
        }
    }
    return map;
}

// The UCS-4 value iconv gives one character; false when it refuses it.
bool iconv_ucs4(iconv_t cd, const std::string& bytes, char32_t* out) {
    // The descriptor is used for a whole map; this call puts it back into its initial state, so
    // that a character refused before cannot affect this one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char in[16], res[16];
    std::memcpy(in, bytes.data(), bytes.size());
    char* ip = in;
    char* op = res;
    std::size_t il = bytes.size(), ol = sizeof res;
    // Success means that all input was consumed and exactly one 4-byte value came out. A character
    // that iconv turns into two code points gives 8 bytes and counts as refused.
    if (iconv(cd, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1) || il != 0 || op - res != 4)
        return false;
    const unsigned char* u = reinterpret_cast<const unsigned char*>(res);
    *out = (char32_t(u[0]) << 24) | (u[1] << 16) | (u[2] << 8) | u[3];
    return true;
}

void check_map(const std::string& charmap_path) {
    charmap_t map = read_charmap(charmap_path);
    ASSERT_FALSE(map.chars.empty()) << charmap_path;
    vxtest::TempDir dir;
    // An empty LC_NUMERIC is source enough, since only the character conversion built from the map
    // is tested.
    vxtest::write_file(dir.file("src"), "LC_NUMERIC\nEND LC_NUMERIC\n");
    vxtest::RunResult r = vxtest::run(
        {vxtest::localedef_path(), "-c", "-f", charmap_path, "-i", dir.file("src"), dir.file("loc")});
    ASSERT_EQ(r.status, 0) << r.err;
    vxlocale::compiled_locale loc(dir.file("loc"));
    auto cs = loc.conv();
    ASSERT_TRUE(cs);
    EXPECT_EQ(cs->name(), map.code_set);

    // UCS-4BE fixes the byte order that iconv_ucs4() assembles. If the host does not know the code
    // set, the comparison is left out but the round trips are still checked.
    iconv_t cd = iconv_open("UCS-4BE", map.code_set.c_str());
    // Refusals are tolerated up to checked / 100, an integer division: a map of 256 characters may
    // have 2, one with fewer than 100 none.
    std::size_t failures = 0, iconv_refused = 0, checked = 0;
    auto fail = [&](const map_char_t& c, const std::string& what) {
        // Reports the first ten characters in detail and only counts the rest, so a broken map of
        // many thousands stays readable.
        if (++failures <= 10) ADD_FAILURE() << charmap_path << ": <" << c.name << "> " << what;
    };
    for (const map_char_t& c : map.chars) {
        ++checked;
        std::uint32_t rank;
        // Decoding must consume exactly the character's bytes. The rank it yields is the key for
        // wide_at() and ucs4_at(), so nothing further can be checked without it.
        if (cs->decode(c.bytes.data(), c.bytes.size(), &rank) != static_cast<int>(c.bytes.size())) {
            fail(c, "does not decode");
            continue;
        }
        std::string back;
        if (!cs->from_wide(cs->wide_at(rank), back) || back != c.bytes) {
            fail(c, "wide value does not lead back to its bytes");
            continue;
        }
        std::optional<char32_t> u = cs->ucs4_at(rank);
        if (!u) {
            fail(c, "has no UCS-4 value");
            continue;
        }
        std::string by_ucs;
        std::uint32_t rank2;
        // The bytes are not compared with c.bytes: two characters of a map may share one UCS-4
        // value, so it is enough that the result decodes to a character with the same value.
        if (!cs->from_ucs4(*u, by_ucs) ||
            cs->decode(by_ucs.data(), by_ucs.size(), &rank2) != static_cast<int>(by_ucs.size()) ||
            cs->ucs4_at(rank2) != u)
            fail(c, "UCS-4 value does not lead back to the character");
        if (cd == reinterpret_cast<iconv_t>(-1)) continue;
        char32_t expect;
        if (!iconv_ucs4(cd, c.bytes, &expect)) {
            ++iconv_refused;
            continue;
        }
        if (*u != expect) fail(c, "UCS-4 differs from iconv's");
    }
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    EXPECT_EQ(failures, 0u) << charmap_path;
    // iconv knows the characters of the maps it was made from.
    EXPECT_LE(iconv_refused, checked / 100) << charmap_path;
    std::printf("%s: %zu characters, %zu refused by iconv\n", charmap_path.c_str(), checked,
                iconv_refused);
}

TEST(RuntimeRoundTrip, BundledMaps) {
    for (const char* name : {"ISO-8859-1", "ISO-8859-15", "EUC-JP", "UTF-8"}) {
        // A fatal assertion in check_map() leaves only that function and the loop goes on; the
        // trace tells which map a failure belongs to.
        SCOPED_TRACE(name);
        check_map(std::string(vxtest::source_dir()) + "/nls/charmaps/" + name);
    }
}

class HostMap : public ::testing::TestWithParam<std::string> {};

TEST_P(HostMap, RoundTrips) {
    const std::string gz = "/usr/share/i18n/charmaps/" + GetParam() + ".gz";
    // A host without this map skips the test instead of failing it.
    if (!fs::exists(gz)) GTEST_SKIP() << gz << " is not on this host";
    vxtest::TempDir dir;
    vxtest::RunResult r = vxtest::run({"sh", "-c", "zcat '" + gz + "' > '" + dir.file(GetParam()) + "'"});
    ASSERT_EQ(r.status, 0) << r.err;
    check_map(dir.file(GetParam()));
}

std::vector<std::string> host_maps() {
    std::vector<std::string> maps = {"UTF-8", "EUC-JP", "GB18030", "BIG5"};
    // ISO 8859 has no part 12, so 15 of these maps join the four above.
    for (int i = 1; i <= 16; ++i)
        if (i != 12) maps.push_back("ISO-8859-" + std::to_string(i));
    return maps;
}

INSTANTIATE_TEST_SUITE_P(Host, HostMap, ::testing::ValuesIn(host_maps()),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in parameter
                             // names, so ISO-8859-1 becomes ISO_8859_1.
                             std::string n = info.param;
                             for (char& c : n)
                                 if (c == '-') c = '_';
                             return n;
                         });

}  // namespace
