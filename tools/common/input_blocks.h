// Reading an input of the runtime's programs block by block ("-" is the
// standard input), so that memory does not grow with the input.
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

namespace vxtools {

class input_t {
public:
    static constexpr std::size_t block_size = 1 << 20;

    // Opens `name`; ok() is false when it cannot be read (a directory
    // included).
    explicit input_t(const char* name) : name_(name) {
        if (std::strcmp(name, "-") == 0) {
            file_ = stdin;
            return;
        }
        struct stat st;
        if (::stat(name, &st) != 0 || S_ISDIR(st.st_mode)) return;
        file_ = std::fopen(name, "rb");
        own_ = file_ != nullptr;
    }
    input_t(input_t&& o) noexcept : name_(o.name_), file_(o.file_), own_(o.own_) { o.own_ = false; }
    input_t(const input_t&) = delete;
    input_t& operator=(const input_t&) = delete;
    ~input_t() {
        if (own_) std::fclose(file_);
    }

    bool ok() const { return file_ != nullptr; }
    const char* name() const { return name_; }

    // The next block (empty at the end); false on a read error.
    bool next(std::string_view& block) {
        buf_.resize(block_size);
        std::size_t n = std::fread(buf_.data(), 1, buf_.size(), file_);
        block = std::string_view(buf_.data(), n);
        return n > 0 || !std::ferror(file_);
    }

private:
    const char* name_;
    std::FILE* file_ = nullptr;
    bool own_ = false;
    std::vector<char> buf_;
};

}  // namespace vxtools
