// Text input files, plain or gzip-compressed.
#include "localedef/base/text_file.h"

#include <zlib.h>

#include <fstream>

namespace {

// Reads a gzip file in blocks; a read error ends the input and is kept
// for the reader to report.
class gz_buf : public std::streambuf {
public:
    gz_buf(gzFile f, const std::string& path) : file_(f), path_(path) { setg(buf_, buf_, buf_); }
    ~gz_buf() override { gzclose(file_); }
    gz_buf(const gz_buf&) = delete;
    gz_buf& operator=(const gz_buf&) = delete;

    const std::string& error() const { return error_; }

protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        if (!error_.empty()) return traits_type::eof();
        const int n = gzread(file_, buf_, sizeof buf_);
        if (n <= 0) {
            // A file cut short may end without an error from gzread.
            int code = 0;
            const char* text = gzerror(file_, &code);
            if (n < 0 || (code != Z_OK && code != Z_STREAM_END)) set_error(text);
            return traits_type::eof();
        }
        setg(buf_, buf_, buf_ + n);
        return traits_type::to_int_type(*gptr());
    }

private:
    // zlib's text, without the path it puts in front.
    void set_error(const char* text) {
        error_ = text && *text ? text : "read error";
        const std::string prefix = path_ + ": ";
        if (error_.compare(0, prefix.size(), prefix) == 0) error_.erase(0, prefix.size());
    }

    gzFile file_;
    std::string path_;
    char buf_[65536];
    std::string error_;
};

}  // namespace

bool is_compressed_name(const std::string& path) {
    return path.size() > 3 && path.compare(path.size() - 3, 3, ".gz") == 0;
}

std::unique_ptr<std::streambuf> open_text_file(const std::string& path) {
    if (is_compressed_name(path)) {
        gzFile f = gzopen(path.c_str(), "rb");
        if (!f) return nullptr;
        return std::make_unique<gz_buf>(f, path);
    }
    auto fb = std::make_unique<std::filebuf>();
    if (!fb->open(path, std::ios::in | std::ios::binary)) return nullptr;
    return fb;
}

const std::string* text_file_error(const std::streambuf& buf) {
    const gz_buf* gz = dynamic_cast<const gz_buf*>(&buf);
    return gz ? &gz->error() : nullptr;
}
