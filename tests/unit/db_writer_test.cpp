#include "localedef/def/db_writer.h"
#include "localedef/scanner/diag.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <ios>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/test_support.h"
#include "tests/support/failing_output_files.h"

namespace {

using vxtest::read_file;
using vxtest::TempDir;

// Names come in readdir order, unsorted, so comparing the result with a list is only reliable for
// a single entry. A directory that cannot be opened also gives an empty list.
std::vector<std::string> entries(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    if (!d) return names;
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
    return names;
}

// The factor 4 relies on a four-byte wchar_t. The terminating null is included, so L"ab" gives 12
// bytes, in the machine's own byte order.
std::string bytes_of(const std::wstring& w) {
    return std::string(reinterpret_cast<const char*>(w.c_str()), (w.size() + 1) * 4);
}

TEST(DbWriter, WritesAllPiecesAndRenamesOnCommit) {
    TempDir dir;
    std::string path = dir.file("LC_TEST");
    {
        DbWriter out(path);
        EXPECT_FALSE(vxtest::file_exists(path));  // nothing visible before commit
        std::uint32_t rec[2] = {7, 9};
        out.write_record(rec);
        out.write_wide(L"ab");
        out.write_narrow("xyz");
        out.pad4(8);  // 12 bytes of wide + 4 narrow since base 8: aligned
        EXPECT_EQ(out.position(), 8u + 12 + 4);
        out.write_narrow("q");
        // "q" and its null bring the count since base 8 to 18, so two zero bytes follow and the
        // position goes from 26 to 28.
        out.pad4(8);
        EXPECT_EQ(out.position(), 28u);
        out.write_u32(0x01020304);
        out.commit();
    }
    std::string want;
    std::uint32_t rec[2] = {7, 9};
    want.append(reinterpret_cast<const char*>(rec), 8);
    want += bytes_of(L"ab");
    // The length is passed because a std::string built from the bare literal would stop before the
    // null.
    want += std::string("xyz\0", 4);
    want += std::string("q\0\0\0", 4);
    std::uint32_t v = 0x01020304;
    want.append(reinterpret_cast<const char*>(&v), 4);
    EXPECT_EQ(read_file(path), want);
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"LC_TEST"});  // no temporary left
}

// Small pieces are gathered, large ones and full chunks written at once:
// the file holds every piece in order, whichever way each went.
TEST(DbWriter, PiecesOfEverySizeKeepTheirOrder) {
    TempDir dir;
    const std::string path = dir.file("LC_TEST");
    const std::size_t chunk = DbWriter::write_chunk;
    std::string want;
    {
        DbWriter out(path);
        auto piece = [&](std::size_t n, char fill) {
            std::string s(n, fill);
            for (std::size_t i = 0; i < n; i += 4093) s[i] = char(i / 4093);
            out.write_raw(s.data(), s.size());
            want += s;
        };
        piece(3, 'a');
        piece(chunk, 'b');  // after buffered bytes
        piece(chunk - 1, 'c');
        piece(2, 'd');      // overflows the gathered chunk
        piece(2 * chunk + 5, 'e');
        piece(chunk + 1, 'f');  // nothing buffered before it
        {
            DbChunks chunks(out);
            for (int i = 0; i < 3000; ++i) {
                const std::string s = std::to_string(i) + std::string(i % 300, 'g');
                chunks.write_raw(s.data(), s.size());
                want += s;
            }
            chunks.flush();
        }
        piece(1, 'h');
        out.commit();
    }
    EXPECT_TRUE(read_file(path) == want) << "sizes " << read_file(path).size() << " and "
                                         << want.size();
}

// Chunks gathered for a file but never flushed are dropped with their
// DbChunks, as those of an image that failed halfway.
TEST(DbWriter, UnflushedChunksAreDropped) {
    TempDir dir;
    const std::string path = dir.file("LC_TEST");
    {
        DbWriter out(path);
        out.write_raw("ab", 2);
        {
            DbChunks chunks(out);
            chunks.write_raw("kept", 4);
            chunks.flush();
            chunks.write_raw("lost", 4);
        }
        out.write_raw("cd", 2);
        EXPECT_EQ(out.position(), 8u);
        out.commit();
    }
    EXPECT_EQ(read_file(path), "abkeptcd");
}

// The expected modes are 0666 with the umask bits removed: 022 gives 0644 and 027 gives 0640. Two
// masks show that the mode follows the current umask and is not a fixed value.
TEST(DbWriter, NewFileGetsModeOfNormallyCreatedFile) {
    TempDir dir;
    mode_t old = umask(022);
    {
        DbWriter out(dir.file("A"));
        out.write_narrow("a");
        out.commit();
    }
    umask(027);
    {
        DbWriter out(dir.file("B"));
        out.write_narrow("b");
        out.commit();
    }
    // The umask belongs to the whole process, so it is restored before the ASSERTs below, which
    // can leave the test early.
    umask(old);
    struct stat st;
    ASSERT_EQ(stat(dir.file("A").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    ASSERT_EQ(stat(dir.file("B").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// A failure at any write, or at the final flush, leaves the earlier complete
// file unchanged and no temporary behind.
TEST(DbWriter, FailureKeepsEarlierFileAndRemovesTemporary) {
    vxtest::InstalledFailingOutput faults;
    TempDir dir;
    std::string path = dir.file("LC_X");
    vxtest::write_file(path, "old complete database");
    for (long nth : {1L, 2L, 3L}) {
        SCOPED_TRACE(nth);
        faults.files.fail_at_write = nth;
        bool threw = false;
        try {
            DbWriter out(path);
            out.write_narrow("new");
            out.write_wide(L"new");
            out.write_narrow("tail");
            out.commit();
        } catch (const loc_exception&) {
            threw = true;
        }
        EXPECT_TRUE(threw);
        EXPECT_EQ(faults.files.fail_at_write, 0);
        EXPECT_EQ(read_file(path), "old complete database");
        EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"LC_X"});
    }
    faults.files.fail_at_commit = 1;
    EXPECT_THROW(
        {
            DbWriter out(path);
            out.write_narrow("new");
            out.commit();
        },
        loc_exception);
    EXPECT_EQ(read_file(path), "old complete database");
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"LC_X"});
}

TEST(DbWriter, NoTargetIsCreatedWhenAWriteFails) {
    vxtest::InstalledFailingOutput faults;
    TempDir dir;
    faults.files.fail_at_write = 2;
    EXPECT_THROW(
        {
            DbWriter out(dir.file("LC_Y"));
            out.write_narrow("a");
            out.write_narrow("b");
            out.commit();
        },
        loc_exception);
    EXPECT_TRUE(entries(dir.path()).empty());
}

TEST(DbWriter, AbandonedWriterRemovesTemporary) {
    TempDir dir;
    {
        DbWriter out(dir.file("LC_Z"));
        out.write_narrow("partial");
        // Shows that the temporary really existed; without this the empty listing below would
        // prove little.
        EXPECT_TRUE(vxtest::file_exists(out.temp_path()));
    }
    EXPECT_TRUE(entries(dir.path()).empty());
}

TEST(DbWriter, MissingDirectoryIsAStreamFailure) {
    TempDir dir;
    EXPECT_THROW(DbWriter(dir.file("nodir/LC_A")), loc_exception);
}

// A symbolic link at the target is replaced by the file; the file it
// pointed at is not written through.
TEST(DbWriter, ReplacesSymlinkInsteadOfWritingThroughIt) {
    TempDir dir;
    std::string shared = dir.file("shared");
    vxtest::write_file(shared, "shared content");
    std::string link = dir.file("LC_CTYPE");
    ASSERT_EQ(symlink(shared.c_str(), link.c_str()), 0);
    {
        DbWriter out(link);
        out.write_narrow("own");
        out.commit();
    }
    struct stat st;
    // lstat examines the name itself. stat would follow a surviving link and report a regular file
    // either way.
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(read_file(link), std::string("own\0", 4));
    EXPECT_EQ(read_file(shared), "shared content");
}

// A directory in the way: the rename fails as a stream failure and the
// temporary goes away.
TEST(DbWriter, DirectoryAtTargetFailsCleanly) {
    TempDir dir;
    ASSERT_EQ(mkdir(dir.file("LC_TIME").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.file("LC_TIME/inner").c_str(), 0755), 0);
    EXPECT_THROW(
        {
            DbWriter out(dir.file("LC_TIME"));
            out.write_narrow("x");
            out.commit();
        },
        loc_exception);
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"LC_TIME"});
    EXPECT_EQ(entries(dir.file("LC_TIME")), std::vector<std::string>{"inner"});
}

// A target name near the file name limit still gets a temporary.
TEST(DbWriter, LongTargetName) {
    TempDir dir;
    // File names are commonly limited to 255 bytes, so a temporary named by adding more than five
    // characters to this one could not be created.
    std::string name(250, 'n');
    {
        DbWriter out(dir.file(name));
        out.write_narrow("x");
        out.commit();
    }
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{name});
}

TEST(DbTextLayout, WideThenNarrowThenTail) {
    // Wide forms start at 24 and take 12, 4 and 8 bytes, so narrow forms start at 48. Those take
    // 3, 1 and 3 bytes, which puts the tail at 55, and its 3 and 6 bytes end at 64.
    DbTextLayout lay(24);
    std::size_t a = lay.add("ab", L"ab");
    std::size_t e = lay.add("", L"");
    std::size_t c = lay.add("\xc3\xa9", std::wstring(1, wchar_t(0xe9)));
    std::size_t g = lay.add_narrow(std::string("\x03\x03", 2));
    std::size_t n = lay.add_narrow("UTF-8");
    EXPECT_EQ(lay.wide_off(a), 24u);
    EXPECT_EQ(lay.wide_off(e), 36u);
    EXPECT_EQ(lay.wide_off(c), 40u);
    EXPECT_EQ(lay.narrow_off(a), 48u);
    EXPECT_EQ(lay.narrow_off(e), 51u);  // an empty value is one NUL of its own
    EXPECT_EQ(lay.narrow_off(c), 52u);
    EXPECT_EQ(lay.tail_off(g), 55u);
    EXPECT_EQ(lay.tail_off(n), 58u);
    EXPECT_EQ(lay.end(), 64u);

    TempDir dir;
    {
        DbWriter out(dir.file("f"));
        lay.write(out);
        // Offsets count from the layout's start of 24, while the writer has only seen the text
        // itself, hence 40 bytes.
        EXPECT_EQ(out.position(), 64u - 24u);
        out.commit();
    }
    std::string want = bytes_of(L"ab") + bytes_of(L"") + bytes_of(std::wstring(1, wchar_t(0xe9))) +
                       std::string("ab\0\0\xc3\xa9\0\x03\x03\0UTF-8\0", 16);
    EXPECT_EQ(read_file(dir.file("f")), want);
}

// place() stores each value's offsets into the fields it was added with.
TEST(DbTextLayout, PlaceFillsTheFieldsOfEachValue) {
    DbTextLayout lay(8);
    // The fields start at 1, which is no offset in this layout, so one left unfilled would be
    // noticed. In the pair form the narrow offset goes first and the wide one second.
    std::uint32_t pair[2] = {1, 1};
    std::uint32_t narrow = 1, wide = 1, tail = 1;
    lay.add("ab", L"ab", pair);
    // A value added without fields still takes up space, and its offsets can be asked for by
    // index.
    const std::size_t plain = lay.add("c", L"c");
    lay.add("", L"", &narrow, &wide);
    lay.add_narrow("UTF-8", &tail);
    lay.add_narrow("x");
    lay.place();
    // Wide forms from 8 (12 + 8 + 4 bytes), narrow from 32, the tail from 38.
    EXPECT_EQ(std::vector<std::uint32_t>({pair[1], wide, pair[0], narrow, tail}),
              std::vector<std::uint32_t>({8, 28, 32, 37, 38}));
    EXPECT_EQ(lay.narrow_off(plain), 35u);
}

TEST(DbPad4, Table) {
    // The padding needed to reach the next multiple of 4: a length of 5 needs 3 bytes, and a
    // length of 4 needs none rather than 4.
    const std::uint32_t want[] = {0, 3, 2, 1, 0, 3};
    for (std::uint64_t n = 0; n < 6; ++n) EXPECT_EQ(db_pad4(n), want[n]) << n;
}

}  // namespace
