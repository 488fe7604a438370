// A locale directory appears whole or not at all: it is built in a
// temporary directory beside its target and put in place by one rename
// (an exchange with the earlier locale, which is then removed).
#pragma once

#include <cstdint>
#include <string>

class OutputFiles;

class LocaleStage {
public:
    // `parent` is empty or ends in '/'. Removes what killed runs left in
    // `parent`, then creates the temporary directory (error 405 when it
    // cannot be made, naming the locale directory). While the stage lives,
    // staged_path() sends the files of the locale there. With `hard_links`,
    // identical category files of one output tree are hard links to one
    // file (not with --no-hard-links). Its directories are made and renamed
    // through the output files in use (output_files()).
    LocaleStage(const std::string& parent, const std::string& name, bool hard_links = true);
    // Without commit(): the temporary directory and all in it go.
    ~LocaleStage();
    LocaleStage(const LocaleStage&) = delete;
    LocaleStage& operator=(const LocaleStage&) = delete;

    // Entries of the earlier locale that this run did not write are kept
    // (linked), then the new directory takes the locale's name.
    void commit();

    const std::string& dir() const { return temp_; }
    bool hard_links() const { return hard_links_; }

private:
    void abandon() noexcept;
    void link_late_twins();

    OutputFiles* files_;
    std::string shown_;   // the locale directory as given
    std::string target_;  // where it goes (a link's target for a linked directory)
    std::string temp_;
    int lock_fd_ = -1;
    int handle_ = -1;
    bool done_ = false;
    bool hard_links_ = true;
};

// `path` inside the locale directory being built: the same place in its
// temporary directory. Any other path is returned unchanged.
std::string staged_path(const std::string& path);

// When the database being committed to `target` (a category file of the
// locale being built; its bytes, `size` of them, readable through `fd`) is
// identical to the same category's file of another locale beside it, a
// link to that file is put at `target` instead; true then.
bool link_identical(const std::string& target, int fd, std::uint64_t size);
