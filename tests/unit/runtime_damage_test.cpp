// Damaged databases: the runtime library refuses a file whose areas lie
// outside it with vxlocale::error, and reads nothing outside a file it
// accepted (the sanitizer build checks every access of the exercise).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "fuzz/runtime_exercise.h"
#include "tests/unit/runtime_support.h"
#include "vxlocale/locale.h"

namespace fs = std::filesystem;

namespace {

// A copy of a bundled locale and its codeset database in a fresh root.
std::string copy_locale(const vxtest::TempDir& dir, const std::string& name,
                        const std::string& codeset) {
    const std::string to = dir.file("loc");
    fs::create_directories(to);
    for (const auto& e : fs::directory_iterator(runtime_test::bundled(name)))
        fs::copy_file(fs::canonical(e.path()), to + "/" + e.path().filename().string());
    fs::copy_file(runtime_test::bundled(codeset), dir.file(codeset));
    return to;
}

void put_word(const std::string& path, std::size_t at, std::uint32_t v) {
    std::string bytes = vxtest::read_file(path);
    ASSERT_LE(at + 4, bytes.size());
    std::memcpy(&bytes[at], &v, 4);
    vxtest::write_file(path, bytes);
}

TEST(RuntimeDamage, AreasOutsideTheFileAreErrors) {
    struct case_t {
        const char* file;  // in the locale directory, or the codeset database
        std::size_t at;    // byte of the header
        std::uint32_t value;
        const char* message;
    } cases[] = {
        {"LC_COLLATE", 16, 0xFFFFFF00u, "areas out of order"},
        {"LC_COLLATE", 72, 12345, "element size does not match"},
        {"LC_COLLATE", 76, 0x10000000u, "elements outside their area"},
        {"LC_COLLATE", 0, 0x7FFFFFFFu, "code set name"},
        {"LC_CTYPE", 8, 0x20000000u, "wide tables outside the file"},
        {"LC_CTYPE", 4, 0xFFFFFFF0u, "character map name"},
        {"EUC-JP", 20, 0xFFFFFF00u, "areas out of order"},
        {"EUC-JP", 12, 1000, "a table area of partial tables"},
        {"LC_TIME", 8, 0x01000000u, "era records outside the file"},
        {"LC_TIME", 24, 0x7FFFFFF0u, "abday"},
        {"LC_NUMERIC", 20, 0x7FFFFFF0u, "record outside the file"},
        {"LC_MONETARY", 0, 0x7FFFFFF0u, "mon_decimal_point"},
        {"LC_MESSAGES", 12, 0x7FFFFFF0u, "yesexpr"},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " at " + std::to_string(c.at));
        vxtest::TempDir dir;
        const std::string loc = copy_locale(dir, "ja_JP.EUC-JP", "EUC-JP");
        const std::string path =
            std::strcmp(c.file, "EUC-JP") == 0 ? dir.file(c.file) : loc + "/" + c.file;
        put_word(path, c.at, c.value);
        try {
            vxlocale::compiled_locale l(loc);
            ADD_FAILURE() << "accepted";
        } catch (const vxlocale::error& e) {
            EXPECT_NE(std::string(e.what()).find(path + ": damaged database: "), std::string::npos)
                << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(RuntimeDamage, ShortFilesAreErrors) {
    for (const char* file : {"LC_COLLATE", "LC_CTYPE", "LC_TIME", "LC_NUMERIC"}) {
        vxtest::TempDir dir;
        const std::string loc = copy_locale(dir, "de_DE.ISO-8859-1", "ISO-8859-1");
        vxtest::write_file(loc + "/" + file, std::string(20, '\0'));
        EXPECT_THROW(vxlocale::compiled_locale{loc}, vxlocale::error) << file;
    }
}

// Table numbers, leaves and element indexes that lead nowhere are only
// missing entries: the library keeps to the file.
TEST(RuntimeDamage, RandomDamageNeverLeavesTheFile) {
    std::mt19937 gen(20);
    auto rng = [&gen] { return static_cast<std::uint32_t>(gen()); };
    const char* files[] = {"LC_COLLATE", "LC_CTYPE", "LC_TIME", "LC_MONETARY", "CODESET"};
    const std::pair<const char*, const char*> seeds[] = {{"ja_JP.EUC-JP", "EUC-JP"},
                                                         {"de_DE.ISO-8859-1", "ISO-8859-1"}};
    int accepted = 0;
    for (int round = 0; round < 120; ++round) {
        const auto& [name, codeset] = seeds[round % 2];
        vxtest::TempDir dir;
        const std::string loc = copy_locale(dir, name, codeset);
        const char* file = files[rng() % std::size(files)];
        const std::string path =
            std::strcmp(file, "CODESET") == 0 ? dir.file(codeset) : loc + "/" + file;
        std::string bytes = vxtest::read_file(path);
        for (int k = 1 + rng() % 6; k > 0; --k) {
            // Mostly the header and the first tables, sometimes anywhere.
            std::size_t limit = rng() % 4 ? std::min<std::size_t>(bytes.size(), 4096) : bytes.size();
            std::size_t at = (rng() % (limit - 3)) & ~std::size_t(3);
            const std::uint32_t values[] = {static_cast<std::uint32_t>(rng()), 0x80000000u | (rng() % 64),
                                            rng() % 4096, 0xFFFFFFFFu};
            std::uint32_t v = values[rng() % 4];
            std::memcpy(&bytes[at], &v, 4);
        }
        vxtest::write_file(path, bytes);
        vxfuzz::exercise_runtime(loc);
        try {
            vxlocale::compiled_locale l(loc);
            ++accepted;
        } catch (const vxlocale::error&) {
        }
    }
    // Damage inside tables is read, not refused: some files must get through.
    EXPECT_GT(accepted, 10);
}

}  // namespace
