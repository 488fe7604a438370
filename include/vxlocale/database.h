// One database file mapped read-only: the loader every reader of the
// compiled files shares (the library's categories and localedef's query
// mode).
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace vxlocale {

class database {
public:
    // Null when `path` is not a readable, non-empty regular file. A FIFO
    // in its place is not waited for.
    static std::shared_ptr<const database> map(const std::string& path);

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
};

}  // namespace vxlocale
