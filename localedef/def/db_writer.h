// Writing database files: one sequential pass into a temporary file that
// replaces the target only once it is complete.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class OutputFiles;

// One database file being written.
//
// The bytes go to a fresh temporary file in the target's directory, created
// exclusively (mkstemp; permission bits 0666 before the umask like any new
// file) and written through the descriptor that created it, never opened
// again by name, so that nothing planted in the directory is followed.
// commit() renames it over the target, so the target is either the earlier
// complete file or the new complete one, never a truncated one; rename
// replaces a symbolic link at the target instead of writing through it.
// Destroying the writer without commit() removes the temporary.
//
// A path inside a locale directory being built goes to its temporary
// directory (locale_stage.h); messages name the path as given. Every
// failure is error 520 naming the file and the system's reason.
//
// A writer made on a string pointer gathers the image there (no file); one
// made on a string and an offset compares what is written with the bytes
// there instead (same() tells), keeping nothing.
class DbWriter {
public:
    // Through the output files in use (output_files()).
    explicit DbWriter(const std::string& path);
    DbWriter(OutputFiles& files, const std::string& path);
    explicit DbWriter(std::string* image) : image_(image) {}
    DbWriter(const std::string& expected, std::uint64_t at) : expected_(&expected), at_(at) {}
    ~DbWriter();
    DbWriter(const DbWriter&) = delete;
    DbWriter& operator=(const DbWriter&) = delete;

    // A fixed-size record, byte for byte.
    template <class R>
    void write_record(const R& rec) {
        write_raw(&rec, sizeof rec);
    }
    // An array of fixed-size records.
    template <class R>
    void write_records(const std::vector<R>& recs) {
        if (!recs.empty()) write_raw(recs.data(), recs.size() * sizeof(R));
    }
    void write_raw(const void* data, std::size_t size);
    // The bytes and one NUL.
    void write_narrow(const std::string& s);
    // The 32-bit values and one zero wchar_t.
    void write_wide(const std::wstring& s);
    void write_u32(std::uint32_t v) { write_raw(&v, sizeof v); }
    // Zero bytes up to the next multiple of 4 counted from the file offset
    // `base` (the data area base of the record being filled).
    void pad4(std::uint64_t base);

    // For a comparing writer: every byte so far was the expected one.
    bool same() const { return same_; }

    // Bytes written so far, that is the file offset of the next byte.
    std::uint64_t position() const { return pos_; }
    const std::string& path() const { return path_; }
    const std::string& temp_path() const { return temp_; }

    // Writes out what is buffered and renames the temporary over the
    // target (or puts a link to an identical file of the tree there).
    void commit();

    // Pieces this long are written at once, not gathered.
    static constexpr std::size_t write_chunk = 256 * 1024;

private:
    friend class DbChunks;
    // Writes to a file (not into an image, nor comparing).
    bool to_file() const { return !image_ && !expected_; }
    // The last `size` bytes of the buffer, put there by a DbChunks, are
    // written as write_raw would have written them.
    void gathered(std::size_t size);
    void discard() noexcept;
    void flush_buffer();
    void write_out(const char* p, std::size_t size);
    [[noreturn]] void fail(int err);

    OutputFiles* files_ = nullptr;
    std::string path_;      // as given, for messages
    std::string target_;    // where the file goes
    std::string temp_;
    int fd_ = -1;
    int temp_handle_ = -1;  // in the registry of temporaries
    std::string buf_;
    std::string* image_ = nullptr;
    const std::string* expected_ = nullptr;
    std::uint64_t at_ = 0;
    bool same_ = true;
    std::uint64_t pos_ = 0;
    bool done_ = false;
};

// Bytes on their way to a database, gathered into chunks so that an image
// written in small pieces costs few writes; or into a string, for an image
// kept in memory (tests). flush() passes on what is gathered; the bytes
// still gathered when it is destroyed are dropped (a failed image). For a
// file, the chunks gather in the writer's own buffer: no second copy.
class DbChunks {
public:
    explicit DbChunks(DbWriter& out) : file_(&out), in_file_(out.to_file()) {
        if (!in_file_) buf_.reserve(chunk_size);
    }
    explicit DbChunks(std::string& out) : str_(&out) {}
    ~DbChunks();
    DbChunks(const DbChunks&) = delete;
    DbChunks& operator=(const DbChunks&) = delete;

    void write_raw(const void* data, std::size_t size) {
        if (in_file_) {
            std::string& b = file_->buf_;
            if (b.size() + size > DbWriter::write_chunk && !b.empty()) {
                flush();
                file_->flush_buffer();
            }
            b.append(static_cast<const char*>(data), size);
            gathered_ += size;
            if (gathered_ >= chunk_size) flush();
            return;
        }
        std::string& to = str_ ? *str_ : buf_;
        to.append(static_cast<const char*>(data), size);
        if (!str_ && buf_.size() >= chunk_size) flush();
    }
    void write_u32(std::uint32_t v) { write_raw(&v, sizeof v); }
    template <class R>
    void write_record(const R& rec) {
        write_raw(&rec, sizeof rec);
    }
    void flush();

private:
    static constexpr std::size_t chunk_size = 64 * 1024;
    DbWriter* file_ = nullptr;
    std::string* str_ = nullptr;
    std::string buf_;
    bool in_file_ = false;
    std::size_t gathered_ = 0;  // in the writer's buffer, not passed on yet
};

// The path of a category's database in the locale directory `dir`, with
// note 803 "writing"; or, when its section was never read, note 806 and an
// empty string (no file is written then).
std::string category_db_path(bool defined, const char* category, const std::string& dir);

// Padding bytes that bring n up to a multiple of 4.
inline std::uint32_t db_pad4(std::uint64_t n) {
    return static_cast<std::uint32_t>((4 - n % 4) % 4);
}

// The text values of one data area and their offsets.
//
// The area holds, from `start` on: the wide form of every text value in the
// order added, then the narrow form of every text value in the same order,
// then the narrow-only values (grouping bytes, the code set and charmap
// names) in the order added. Offsets are available as soon as every value
// is added; write() emits exactly those bytes.
//
// A value added with the header fields that hold its offsets gets them
// stored there by place(), called once every value is added.
class DbTextLayout {
public:
    explicit DbTextLayout(std::uint32_t start = 0) : start_(start) {}

    // Adds a text value; returns its index for narrow_off/wide_off.
    std::size_t add(const std::string& narrow, const std::wstring& wide);
    // Adds a text value whose offsets place() stores to the two fields.
    void add(const std::string& narrow, const std::wstring& wide, std::uint32_t* narrow_field,
             std::uint32_t* wide_field);
    // The same for a field pair { narrow, wide }.
    void add(const std::string& narrow, const std::wstring& wide, std::uint32_t (&fields)[2]) {
        add(narrow, wide, &fields[0], &fields[1]);
    }
    // Adds a narrow-only value after all narrow forms; returns its index
    // for tail_off.
    std::size_t add_narrow(const std::string& bytes);
    // Adds a narrow-only value whose offset place() stores to the field.
    void add_narrow(const std::string& bytes, std::uint32_t* field);
    // Stores the offset of every value added with its fields.
    void place() const;

    std::uint32_t wide_off(std::size_t i) const;
    std::uint32_t narrow_off(std::size_t i) const;
    std::uint32_t tail_off(std::size_t i) const;
    // Offset just past the last value.
    std::uint32_t end() const;

    // Writes the values (not the bytes before `start`).
    void write(DbWriter& out) const;

private:
    struct text_t {
        std::string narrow;
        std::wstring wide;
        std::uint64_t narrow_pos;
        std::uint64_t wide_pos;
        std::uint32_t* narrow_field = nullptr;  // where place() stores the offsets
        std::uint32_t* wide_field = nullptr;
    };
    struct tail_t {
        std::string bytes;
        std::uint64_t pos;
        std::uint32_t* field = nullptr;
    };
    static std::uint32_t checked(std::uint64_t off);

    std::uint32_t start_;
    std::vector<text_t> texts_;
    std::vector<tail_t> tails_;
    std::uint64_t wide_size_ = 0;
    std::uint64_t narrow_size_ = 0;
    std::uint64_t tail_size_ = 0;
};
