// Database files written through a temporary renamed into place; the
// chunked writes and the layout of text values.
#include "localedef/def/db_writer.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "localedef/base/output_files.h"
#include "localedef/def/locale_stage.h"
#include "localedef/def/temp_files.h"
#include "localedef/scanner/diag.h"

namespace {

// Output funnels through write_raw, which appends to a memory image, compares with expected bytes,
// or buffers for a temporary file; pos_ advances in all three modes, so offsets agree. In file
// mode, space is reserved before bytes are counted, and commit() flushes, finishes, then links or
// renames. DbChunks borrows the writer's buffer, so its bytes enter pos_ only when flushed.
// DbTextLayout fixes text offsets before anything is written, which lets a header holding them
// precede the text.
std::string dir_of(const std::string& path) {
    std::string::size_type slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Complements dir_of: "/x" splits into "/" and "x", while a bare "x" gives "." and "x".
std::string base_of(const std::string& path) {
    std::string::size_type slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

DbWriter::DbWriter(const std::string& path) : DbWriter(output_files(), path) {}

DbWriter::DbWriter(OutputFiles& files, const std::string& path)
    : files_(&files), path_(path), target_(staged_path(path)) {
    // Hidden name in the same directory, so that the rename stays on one
    // file system and a leftover never looks like a database or a locale.
    std::string templ = dir_of(target_) + "/" + temp_name("tmp", base_of(target_));
    {
        // A signal between creating and registering would leave it.
        cleanup_signals_held_t held;
        const int fd = files_->create_temp(templ);
        // temp_ and fd_ are still unset here, so the discard() inside fail() has no file to close
        // or remove.
        if (fd < 0) fail(errno);
        temp_ = templ;
        fd_ = fd;
        temp_handle_ = register_temp(temp_, false);
    }
    lock_temp(fd_);

    // mkstemp gives 0600; a database gets the mode of a normally created
    // file. The process is single-threaded, so reading the umask is safe.
    mode_t mask = umask(0);
    umask(mask);
    // With a umask of 022 this gives 0644.
    if (fchmod(fd_, 0666 & ~mask) != 0) fail(errno);
    buf_.reserve(write_chunk);
}

// An image or comparing writer also gets here with done_ false; its fd_ is -1 and temp_ empty, so
// discard() leaves files_, which is null, alone.
DbWriter::~DbWriter() {
    if (!done_) discard();
}

void DbWriter::discard() noexcept {
    done_ = true;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) files_->remove(temp_);
    unregister_temp(temp_handle_);
    temp_handle_ = -1;
}

// Cleans up first because a throwing constructor gets no destructor call. The error number arrives
// by value, so the cleanup cannot change what is reported.
void DbWriter::fail(int err) {
    discard();
    issue_diag(520, true, nullptr, "could not write %s: %s\n", path_.c_str(), std::strerror(err));
    throw loc_exception();  // not reached: an error always throws
}

void DbWriter::flush_buffer() {
    write_out(buf_.data(), buf_.size());
    buf_.clear();
}

void DbWriter::write_out(const char* p, std::size_t left) {
    while (left > 0) {
        const ssize_t n = files_->write(fd_, p, left);
        if (n < 0 && errno == EINTR) continue;
        // A write that takes nothing would loop for ever: the disk is full.
        if (n <= 0) fail(n < 0 ? errno : ENOSPC);
        // A short write is normal: continue with the remainder.
        p += n;
        left -= std::size_t(n);
    }
}

void DbWriter::write_raw(const void* data, std::size_t size) {
    if (image_) {
        image_->append(static_cast<const char*>(data), size);
        pos_ += size;
        return;
    }
    if (expected_) {
        const std::uint64_t from = at_ + pos_;
        // Once false, same_ stays false. The length test precedes memcmp to keep it within the
        // string: with 100 expected bytes, 8 bytes at offset 96 end at 104 and count as different.
        same_ = same_ && from + size <= expected_->size() &&
                std::memcmp(expected_->data() + from, data, size) == 0;
        pos_ += size;
        return;
    }
    if (done_) throw std::logic_error("database already finished: " + path_);
    if (const int err = files_->reserve(size)) fail(err);
    pos_ += size;
    // Earlier bytes must leave before a large piece bypasses the buffer, or the file order would
    // change. A piece of write_chunk or more always flushes a non-empty buffer here.
    if (buf_.size() + size > write_chunk) flush_buffer();
    if (size >= write_chunk) {
        // Large pieces go out directly, without a copy.
        write_out(static_cast<const char*>(data), size);
        return;
    }
    buf_.append(static_cast<const char*>(data), size);
}

void DbWriter::write_narrow(const std::string& s) {
    write_raw(s.c_str(), s.size() + 1);
}

void DbWriter::write_wide(const std::wstring& s) {
    write_raw(s.c_str(), (s.size() + 1) * sizeof(wchar_t));
}

void DbWriter::pad4(std::uint64_t base) {
    static const char zeros[4] = {0, 0, 0, 0};
    std::uint32_t n = db_pad4(pos_ - base);
    if (n != 0) write_raw(zeros, n);
}

void DbWriter::commit() {
    if (image_ || expected_) return;
    if (done_) throw std::logic_error("database already finished: " + path_);
    flush_buffer();
    if (const int err = files_->finish(fd_)) fail(err);
    // The comparison reads through the descriptor, so it needs the flush above; pos_ serves as the
    // file size. On success the target is already in place and only the temporary remains to be
    // dropped.
    if (link_identical(target_, fd_, pos_)) {
        discard();
        return;
    }
    // Close reports the errors a file system keeps until then.
    const int fd = fd_;
    // Cleared before closing, so that a failure does not make discard() close the same descriptor
    // twice.
    fd_ = -1;
    if (::close(fd) != 0) fail(errno);
    if (files_->rename(temp_, target_) != 0) fail(errno);
    unregister_temp(temp_handle_);
    temp_handle_ = -1;
    done_ = true;
}

// The bytes already sit in buf_, so this only reserves and counts them, and flushes once the
// buffer is full.
void DbWriter::gathered(std::size_t size) {
    if (done_) throw std::logic_error("database already finished: " + path_);
    if (const int err = files_->reserve(size)) fail(err);
    pos_ += size;
    if (buf_.size() >= write_chunk) flush_buffer();
}

DbChunks::~DbChunks() {
    // Uncounted bytes form the buffer's tail, so cutting it restores the writer's earlier content.
    // This requires that nothing else writes to the writer while bytes are gathered.
    if (in_file_ && gathered_) file_->buf_.resize(file_->buf_.size() - gathered_);
}

void DbChunks::flush() {
    if (in_file_) {
        const std::size_t n = gathered_;
        // Reset before the call, which may empty the buffer; a stale count would make the
        // destructor subtract from a size that no longer includes these bytes.
        gathered_ = 0;
        if (n) file_->gathered(n);
        return;
    }
    if (!file_ || buf_.empty()) return;
    file_->write_raw(buf_.data(), buf_.size());
    buf_.clear();
}

// ---------------------------------------------------------------------------

std::uint32_t DbTextLayout::checked(std::uint64_t off) {
    // The sums are 64-bit, so an excess is caught here instead of wrapping in the cast.
    if (off > 0xFFFFFFFFu) throw std::length_error("database data area exceeds 4 GiB");
    return static_cast<std::uint32_t>(off);
}

// Positions are relative to each form's own block. With start 0 and 4-byte wchar_t, adding "ab"
// and "c" puts the wide forms at 0 and 12, the narrow ones at 20 and 23, and the tails from 25.
std::size_t DbTextLayout::add(const std::string& narrow, const std::wstring& wide) {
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

// The field pointers are kept, not owned: they must stay valid until place() has run.
void DbTextLayout::add(const std::string& narrow, const std::wstring& wide,
                       std::uint32_t* narrow_field, std::uint32_t* wide_field) {
    const std::size_t i = add(narrow, wide);
    texts_[i].narrow_field = narrow_field;
    texts_[i].wide_field = wide_field;
}

void DbTextLayout::add_narrow(const std::string& bytes, std::uint32_t* field) {
    tails_[add_narrow(bytes)].field = field;
}

// A later text would grow the wide block and make stored narrow and tail offsets stale. Null
// fields are skipped.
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
    return checked(start_ + wide_size_ + texts_.at(i).narrow_pos);
}

std::uint32_t DbTextLayout::tail_off(std::size_t i) const {
    return checked(start_ + wide_size_ + narrow_size_ + tails_.at(i).pos);
}

std::uint32_t DbTextLayout::end() const {
    return checked(start_ + wide_size_ + narrow_size_ + tail_size_);
}

// Three passes, because the offsets assume each block is complete before the next begins.
void DbTextLayout::write(DbWriter& out) const {
    for (const text_t& t : texts_) out.write_wide(t.wide);
    for (const text_t& t : texts_) out.write_narrow(t.narrow);
    for (const tail_t& t : tails_) out.write_narrow(t.bytes);
}

std::string category_db_path(bool defined, const char* category, const std::string& dir) {
    if (!defined) {
        issue_diag(806, false, nullptr, "%s section not found, skipping\n", category);
        return {};
    }
    std::string path = dir + "/" + category;
    issue_diag(803, false, nullptr, "writing %s\n", path.c_str());
    return path;
}
