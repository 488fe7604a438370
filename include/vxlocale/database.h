// One database file mapped read-only: the loader every reader of the
// compiled files shares (the library's categories and localedef's query
// mode).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace vxlocale {

class database {
public:
    // Null when `path` is not a readable, non-empty regular file. A FIFO
    // in its place is not waited for.
    static std::shared_ptr<const database> map(const std::string& path);
    // A database held in memory (the built-in locales), under a name that
    // messages use as its path.
    static std::shared_ptr<const database> in_memory(const std::string& bytes,
                                                     const std::string& name);

    const unsigned char* data() const { return data_; }
    std::size_t size() const { return size_; }
    const std::string& path() const { return path_; }

    database(const database&) = delete;
    database& operator=(const database&) = delete;
    ~database();

private:
    database() = default;
    const unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
    std::string path_;
    std::unique_ptr<std::uint64_t[]> memory_;  // in_memory: 8-byte aligned copy
};

}  // namespace vxlocale
