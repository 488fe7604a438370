// The format's checked reader: what lies inside an area is read, anything
// that reaches past it is handed to the damage handler with its kind.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "format/reader.h"

using namespace vxformat;

namespace {

// Lays out a small byte string, reads it through area_t and checks which damage is reported for
// reads that do not fit. The handler throws this struct, damage_of catches it and hands back its
// kind, so a test can compare one optional value per read; an empty one means that the read
// succeeded. Table walks are checked the same way.
struct damaged {
    damage_t d;
};

void throw_damage(const void*, const damage_t& d) { throw damaged{d}; }

// An 8-aligned copy of `bytes`, read through an area.
struct Bytes {
    // The 64-bit words give the alignment, and the extra one keeps data() usable for empty input.
    // 16 bytes take 3 words, but size stays 16, so the area ends where the input did.
    explicit Bytes(const std::string& bytes) : words(bytes.size() / 8 + 1, 0) {
        std::memcpy(words.data(), bytes.data(), bytes.size());
        size = bytes.size();
    }
    // The area points into words, so this object must outlive it.
    area_t area() const {
        return area_t(reinterpret_cast<const unsigned char*>(words.data()), size, throw_damage,
                      nullptr);
    }
    std::vector<std::uint64_t> words;
    std::size_t size;
};

template <class F>
std::optional<damage_kind> damage_of(F read) {
    try {
        read();
    } catch (const damaged& e) {
        return e.d.kind;
    }
    return std::nullopt;
}

TEST(FormatReader, ReadsInsideAndReportsEachKindOfDamage) {
    // "ab\0" at 0, a wide "x" at 4, an unterminated tail at 12.
    std::string file("ab\0\0x\0\0\0\0\0\0\0\x7f\x80zz", 16);
    const Bytes b(file);
    const area_t a = b.area();
    EXPECT_EQ(a.string(0, "s"), "ab");
    EXPECT_EQ(a.string(2, "s"), "");
    EXPECT_EQ(a.wstring(4, "w"), L"x");
    // The bytes 78 00 00 00 read as a little-endian word.
    EXPECT_EQ(a.word(4, "w"), 0x78u);
    EXPECT_EQ(a.number(12, "n"), -1);  // 127: not given
    EXPECT_EQ(a.number(13, "n"), -128);
    // Zero bytes at the very end still fit; one byte there does not.
    EXPECT_TRUE(a.holds(16, 0));
    EXPECT_FALSE(a.holds(16, 1));
    EXPECT_EQ(a.from(12, "f").size(), 4u);

    using K = damage_kind;
    // A word at 13 would need byte 16, one past the last. At UINT64_MAX - 1, offset plus 4 wraps
    // round to 2, so a check on the plain sum would let it through. The wide string at 5 finds
    // four zero bytes and is read without damage, although it is unaligned.
    struct case_t {
        const char* what;
        std::function<void()> read;
        std::optional<K> kind;
    } cases[] = {
        {"word at the end", [&] { a.word(13, "w"); }, K::range},
        {"word far out", [&] { a.word(UINT64_MAX - 1, "w"); }, K::range},
        {"array past the end", [&] { a.array<std::uint32_t>(8, 3, "a"); }, K::range},
        {"array of a huge count", [&] { a.array<std::uint32_t>(0, UINT64_MAX / 2, "a"); },
         K::range},
        {"misaligned array", [&] { a.array<std::uint32_t>(2, 1, "a"); }, K::range},
        {"record past the end", [&] { a.record<std::uint64_t>(9, "r"); }, K::range},
        {"string at the end", [&] { a.string(16, "s"); }, K::string_address},
        {"string without its NUL", [&] { a.string(12, "s"); }, K::unterminated},
        {"wide string without its zero", [&] { a.wstring(12, "w"); }, K::unterminated},
        {"wide string far out", [&] { a.wstring(1u << 30, "w"); }, K::string_address},
        {"area past the end", [&] { a.from(17, "f"); }, K::range},
        {"unaligned wide string", [&] { a.wstring(5, "w"); }, std::nullopt},
    };
    for (const case_t& c : cases) EXPECT_EQ(damage_of(c.read), c.kind) << c.what;

    // The empty area holds nothing.
    const area_t none;
    EXPECT_FALSE(none.holds(0, 0));
}

TEST(FormatReader, TableWalksEnterEachTableOnceAndNoDeeperThanTheLimit) {
    const Bytes b(std::string(8, '\0'));
    // With a limit of 2, offset 3 is refused the second time as a repeat, while offset 4 is new
    // and refused for its depth of 3.
    table_walk_t walk(2);
    walk.enter(b.area(), 0, 1);
    walk.enter(b.area(), 3, 2);
    EXPECT_EQ(damage_of([&] { walk.enter(b.area(), 3, 2); }), damage_kind::table_twice);
    EXPECT_EQ(damage_of([&] { walk.enter(b.area(), 4, 3); }), damage_kind::table_depth);
}

}  // namespace
