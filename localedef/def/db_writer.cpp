/*
 * Produces a database file in two cooperating parts. DbTextLayout collects strings and works out
 * where each will lie, place() stores those offsets into header fields, and its write() then sends
 * the strings through a DbWriter in the same order. DbWriter passes its output through
 * write_raw(), which keeps the running position that padding relies on, and ends in either
 * commit() or discard(), with done_ recording that one of them has run. Add all values before
 * reading offsets, and call place() before the header holding the fields is written.
 */
#include "localedef/def/db_writer.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ios>
#include <stdexcept>
#include <system_error>

#include "localedef/scanner/diag.h"

long DbWriter::fail_at_write = 0;
bool DbWriter::fail_at_commit = false;

namespace {

[[noreturn]] void throw_io(const std::string& what, int err) {
    throw std::ios_base::failure(what, std::error_code(err, std::generic_category()));
}

// The root case is separate because cutting "/x" at its slash would leave an empty string; "a/b"
// gives "a", and a bare "b" gives ".".
std::string dir_of(const std::string& path) {
    std::string::size_type slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string base_of(const std::string& path) {
    std::string::size_type slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

DbWriter::DbWriter(const std::string& path) : path_(path) {
    // Hidden name in the same directory, so that the rename stays on one
    // file system and a leftover never looks like a database or a locale.
    // The base is cut so that a long target name still leaves room for the
    // prefix and the suffix within the file name limit.
    std::string templ = dir_of(path) + "/." + base_of(path).substr(0, 200) + ".XXXXXX";
    // mkstemp replaces the X characters in place, so it needs a writable, NUL-terminated buffer,
    // which then holds the real name.
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    int fd = mkstemp(buf.data());
    if (fd < 0) throw_io("cannot create a temporary file for " + path, errno);
    temp_ = buf.data();

    // mkstemp gives 0600; a database gets the mode of a normally created
    // file. The process is single-threaded, so reading the umask is safe.
    mode_t mask = umask(0);
    // umask can only be read by setting it, so the old value is put back at once. With a mask of
    // 022 the file gets mode 0644.
    umask(mask);
    if (fchmod(fd, 0666 & ~mask) != 0) {
        // Saved first, since close and unlink may overwrite errno.
        int err = errno;
        ::close(fd);
        unlink(temp_.c_str());
        throw_io("cannot set the mode of " + temp_, err);
    }
    ::close(fd);

    out_.exceptions(std::ios_base::failbit | std::ios_base::badbit);
    try {
        out_.open(temp_, std::ios_base::out | std::ios_base::binary | std::ios_base::trunc);
    } catch (...) {
        // A destructor does not run for an object whose constructor throws, so the temporary has
        // to be removed here.
        discard();
        throw;
    }
}

DbWriter::~DbWriter() {
    if (!done_) discard();
}

void DbWriter::discard() noexcept {
    done_ = true;
    try {
        // Failures while closing a file that is thrown away do not matter.
        out_.exceptions(std::ios_base::goodbit);
        if (out_.is_open()) out_.close();
    } catch (...) {
    }
    if (!temp_.empty()) unlink(temp_.c_str());
}

void DbWriter::write_raw(const void* data, std::size_t size) {
    if (fail_at_write > 0 && --fail_at_write == 0) {
        // Throws std::ios_base::failure, as a real write error does.
        out_.setstate(std::ios_base::badbit);
    }
    out_.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Reached only if the write did not throw, so a failed write leaves the position unchanged.
    pos_ += size;
}

void DbWriter::write_narrow(const std::string& s) {
    // c_str() guarantees a NUL at index size(), so text and terminator go out in one write; NULs
    // inside the string are kept.
    write_raw(s.c_str(), s.size() + 1);
}

void DbWriter::write_wide(const std::wstring& s) {
    write_raw(s.c_str(), (s.size() + 1) * sizeof(wchar_t));
}

void DbWriter::pad4(std::uint64_t base) {
    static const char zeros[4] = {0, 0, 0, 0};
    // With pos_ 30 and base 16, 14 bytes have been used and 2 zeros follow; at 32 none are needed.
    std::uint32_t n = db_pad4(pos_ - base);
    if (n != 0) write_raw(zeros, n);
}

void DbWriter::commit() {
    if (done_) throw std::logic_error("database already finished: " + path_);
    try {
        // Closing comes before the rename so that buffered bytes which cannot be written stop the
        // target from being replaced.
        out_.close();  // flushes; a failed flush throws
        if (fail_at_commit) {
            fail_at_commit = false;
            throw_io("cannot write " + path_, ENOSPC);
        }
        if (rename(temp_.c_str(), path_.c_str()) != 0)
            throw_io("cannot rename " + temp_ + " to " + path_, errno);
    } catch (...) {
        // This also sets done_, so a failed commit cannot be retried: a second call throws
        // std::logic_error.
        discard();
        throw;
    }
    done_ = true;
}

void DbChunks::flush() {
    // A string-backed object has no file_ and has already appended its bytes to the string, so
    // there is nothing to pass on.
    if (!file_ || buf_.empty()) return;
    file_->write_raw(buf_.data(), buf_.size());
    buf_.clear();
}

// ---------------------------------------------------------------------------

std::uint32_t DbTextLayout::checked(std::uint64_t off) {
    // Sums are kept in 64 bits and checked here when an offset is requested, so adding too much
    // text does not throw by itself.
    if (off > 0xFFFFFFFFu) throw std::length_error("database data area exceeds 4 GiB");
    return static_cast<std::uint32_t>(off);
}

std::size_t DbTextLayout::add(const std::string& narrow, const std::wstring& wide) {
    // Positions are relative to each form's own region, because the narrow region's start depends
    // on the total wide size, unknown until the last add.
    texts_.push_back({narrow, wide, narrow_size_, wide_size_});
    narrow_size_ += narrow.size() + 1;
    wide_size_ += (wide.size() + 1) * sizeof(wchar_t);
    return texts_.size() - 1;
}

std::size_t DbTextLayout::add_narrow(const std::string& bytes) {
    tails_.push_back({bytes, tail_size_});
    tail_size_ += bytes.size() + 1;
    return tails_.size() - 1;
}

// Only the pointers are kept, so the fields must stay at the same address until place() has run; a
// vector holding them must not reallocate.
void DbTextLayout::add(const std::string& narrow, const std::wstring& wide,
                       std::uint32_t* narrow_field, std::uint32_t* wide_field) {
    const std::size_t i = add(narrow, wide);
    texts_[i].narrow_field = narrow_field;
    texts_[i].wide_field = wide_field;
}

void DbTextLayout::add_narrow(const std::string& bytes, std::uint32_t* field) {
    tails_[add_narrow(bytes)].field = field;
}

void DbTextLayout::place() const {
    for (std::size_t i = 0; i < texts_.size(); ++i) {
        if (texts_[i].narrow_field) *texts_[i].narrow_field = narrow_off(i);
        if (texts_[i].wide_field) *texts_[i].wide_field = wide_off(i);
    }
    for (std::size_t i = 0; i < tails_.size(); ++i)
        if (tails_[i].field) *tails_[i].field = tail_off(i);
}

std::uint32_t DbTextLayout::wide_off(std::size_t i) const {
    return checked(start_ + texts_.at(i).wide_pos);
}

std::uint32_t DbTextLayout::narrow_off(std::size_t i) const {
    // With start 16, 4-byte wchar_t and the texts "ab" and "c", the wide region takes 12 + 8 = 20
    // bytes, so the narrow "c" lies at 16 + 20 + 3 = 39.
    return checked(start_ + wide_size_ + texts_.at(i).narrow_pos);
}

std::uint32_t DbTextLayout::tail_off(std::size_t i) const {
    return checked(start_ + wide_size_ + narrow_size_ + tails_.at(i).pos);
}

std::uint32_t DbTextLayout::end() const {
    return checked(start_ + wide_size_ + narrow_size_ + tail_size_);
}

void DbTextLayout::write(DbWriter& out) const {
    // The order of these loops must match the sums in the offset methods. Wide text comes first,
    // so it is aligned whenever the start is.
    for (const text_t& t : texts_) out.write_wide(t.wide);
    for (const text_t& t : texts_) out.write_narrow(t.narrow);
    for (const tail_t& t : tails_) out.write_narrow(t.bytes);
}

// Only builds the path and reports; no file is created here, so the "writing" note appears even if
// opening the file later fails.
std::string category_db_path(bool defined, const char* category, const std::string& dir) {
    if (!defined) {
        issue_diag(806, false, nullptr, "%s section not found, skipping\n", category);
        return {};
    }
    std::string path = dir + "/" + category;
    issue_diag(803, false, nullptr, "writing %s\n", path.c_str());
    return path;
}
