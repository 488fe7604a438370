// Mapping database files read-only and reading them without trusting them.
#include "runtime/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cwchar>

namespace vxlocale {

// Every failure gives null without a reason; map_file works out which error to report.
std::shared_ptr<const database> database::map(const std::string& path) {
    // Non-blocking: a FIFO in place of a database must not stall the open.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    // An empty file is refused here because mmap rejects a length of zero.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
        close(fd);
        return nullptr;
    }
    const std::size_t n = static_cast<std::size_t>(st.st_size);
    void* p = mmap(nullptr, n, PROT_READ, MAP_PRIVATE, fd, 0);
    // The mapping outlives the descriptor, so it can be closed before the result is examined.
    close(fd);
    if (p == MAP_FAILED) return nullptr;
    std::shared_ptr<database> db(new database());
    db->data_ = static_cast<const unsigned char*>(p);
    db->size_ = n;
    db->path_ = path;
    return db;
}

std::shared_ptr<const database> database::in_memory(const std::string& bytes,
                                                    const std::string& name) {
    if (bytes.empty()) return nullptr;
    std::shared_ptr<database> db(new database());
    // Allocated as 64-bit words so that the data is aligned for them. The size rounds up, 13 bytes
    // taking two words, and the spare bytes are zeroed.
    db->memory_.reset(new std::uint64_t[(bytes.size() + 7) / 8]());
    std::memcpy(db->memory_.get(), bytes.data(), bytes.size());
    db->data_ = reinterpret_cast<const unsigned char*>(db->memory_.get());
    // The true length, without the padding, so that bounds checks stop at the real end.
    db->size_ = bytes.size();
    db->path_ = name;
    return db;
}

database::~database() {
    // memory_ is set only for in-memory data, which frees itself; anything else came from mmap and
    // is unmapped with its full length.
    if (data_ && !memory_) munmap(const_cast<unsigned char*>(data_), size_);
}

}  // namespace vxlocale

namespace vxlocale::detail {

void damaged(const std::string& path, const char* what) {
    throw error(path + ": damaged database: " + what);
}

std::shared_ptr<const database> map_file(const std::string& path, std::size_t header,
                                            bool optional) {
    std::shared_ptr<const database> db = database::map(path);
    if (!db) {
        // Looks again to tell an empty file from a missing one: the empty file is damage even when
        // the database is optional.
        struct stat st;
        if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0)
            damaged(path, "shorter than its header");
        if (optional) return nullptr;
        throw error(path + ": cannot open");
    }
    // Callers may read a header of this size without checking again.
    if (db->size() < header) damaged(path, "shorter than its header");
    return db;
}

namespace {

void throw_damage(const void* path, const vxformat::damage_t& d) {
    // path must be the string address that area_of passed along with this function.
    damaged(*static_cast<const std::string*>(path), d.what);
}

}  // namespace

area_t area_of(const unsigned char* base, std::size_t size, const std::string& path) {
    // The area is given the address of path, so the string must outlive it.
    return area_t(base, size, throw_damage, &path);
}

void check_area_order(const area_t& a, const std::uint32_t* offs, std::size_t n) {
    // Written as i + 1 < n so that n = 0 does not wrap. Equal neighbours pass as an empty area:
    // 100, 100, 240 is in order. Since the offsets ascend, testing the last against the file
    // covers them all.
    for (std::size_t i = 0; i + 1 < n; ++i)
        if (offs[i] > offs[i + 1]) a.fail("areas out of order");
    if (n && !a.holds(offs[n - 1], 0)) a.fail("areas outside the file");
}

}  // namespace vxlocale::detail
