// Mapping database files read-only and reading them without trusting them.
#include "runtime/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cwchar>

namespace vxlocale::detail {

mapped_file::~mapped_file() {
    if (data) munmap(const_cast<unsigned char*>(data), size);
}

void damaged(const std::string& path, const char* what) {
    throw error(path + ": damaged database: " + what);
}

std::shared_ptr<const mapped_file> map_file(const std::string& path, std::size_t header,
                                            bool optional) {
    // Non-blocking: a FIFO in place of a database must not stall the open.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (optional) return nullptr;
        throw error(path + ": cannot open");
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        if (optional) return nullptr;
        throw error(path + ": not a regular file");
    }
    auto m = std::make_shared<mapped_file>();
    m->path = path;
    if (static_cast<std::uint64_t>(st.st_size) < header || st.st_size == 0) {
        close(fd);
        damaged(path, "shorter than its header");
    }
    m->size = static_cast<std::size_t>(st.st_size);
    void* p = mmap(nullptr, m->size, PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (p == MAP_FAILED) {
        m->size = 0;
        throw error(path + ": cannot map");
    }
    m->data = static_cast<const unsigned char*>(p);
    return m;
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
