// What the compiler does to the file system to write its output files, as
// one interface: the disk, or in tests one that fails where it is told to.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

class OutputFiles {
public:
    virtual ~OutputFiles() = default;

    // A new file from a mkstemp template (its X's replaced), open for
    // writing; -1 with errno set.
    virtual int create_temp(std::string& templ);
    // Room for `size` more bytes of an output file, asked for each piece
    // its writer produces (before the writer gathers pieces into larger
    // writes): 0, or the errno when there is none. The disk answers with
    // the write itself.
    virtual int reserve(std::size_t size);
    // As write(2).
    virtual ssize_t write(int fd, const void* data, std::size_t size);
    // The file's data is complete, before it takes its name: 0, or an errno.
    virtual int finish(int fd);
    // A new directory from a mkdtemp template (its X's replaced); false
    // with errno set.
    virtual bool create_temp_dir(std::string& templ);
    // As rename(2) and unlink(2): 0, or -1 with errno set.
    virtual int rename(const std::string& from, const std::string& to);
    virtual int remove(const std::string& path);
    // The two names swap what they name in one step (renameat2
    // RENAME_EXCHANGE): 0, or -1 with errno set (EINVAL, ENOSYS or ENOTSUP
    // where the file system cannot).
    virtual int exchange(const std::string& a, const std::string& b);
};

// The one a session installed (Installed<OutputFiles>), else the disk.
OutputFiles& output_files();
