// Mapping database files read-only and reading them without trusting them.
#include "runtime/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cwchar>

namespace vxlocale {

std::shared_ptr<const database> database::map(const std::string& path) {
    // Non-blocking: a FIFO in place of a database must not stall the open.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
        close(fd);
        return nullptr;
    }
    const std::size_t n = static_cast<std::size_t>(st.st_size);
    void* p = mmap(nullptr, n, PROT_READ, MAP_PRIVATE, fd, 0);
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
    db->memory_.reset(new std::uint64_t[(bytes.size() + 7) / 8]());
    std::memcpy(db->memory_.get(), bytes.data(), bytes.size());
    db->data_ = reinterpret_cast<const unsigned char*>(db->memory_.get());
    db->size_ = bytes.size();
    db->path_ = name;
    return db;
}

database::~database() {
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
        struct stat st;
        if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0)
            damaged(path, "shorter than its header");
        if (optional) return nullptr;
        throw error(path + ": cannot open");
    }
    if (db->size() < header) damaged(path, "shorter than its header");
    return db;
}

bool area_t::try_string(std::uint64_t off, const char** s, std::size_t* len) const {
    if (off >= size) return false;
    const void* nul = std::memchr(base + off, 0, size - off);
    if (!nul) return false;
    *s = reinterpret_cast<const char*>(base + off);
    *len = static_cast<const unsigned char*>(nul) - (base + off);
    return true;
}

std::string area_t::string(std::uint64_t off, const char* what) const {
    const char* s;
    std::size_t n;
    if (!try_string(off, &s, &n)) damaged(*path, what);
    return std::string(s, n);
}

std::wstring area_t::wstring(std::uint64_t off, const char* what) const {
    std::wstring out;
    for (;; off += 4) {
        if (!holds(off, 4)) damaged(*path, what);
        std::uint32_t w = word(off);
        if (w == 0) return out;
        out.push_back(static_cast<wchar_t>(w));
    }
}

}  // namespace vxlocale::detail
