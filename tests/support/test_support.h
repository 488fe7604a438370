// Helpers shared by the tests: temporary directories, whole-file I/O and
// running the built programs with captured output.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace vxtest {

// Paths of the programs under test and of the source tree.
const char* localedef_path();
const char* locale_path();
const char* mkcharmap_path();
const char* source_dir();
const char* binary_dir();

// A fresh directory below $TMPDIR (or /tmp), removed with its contents.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    // path() + "/" + name
    std::string file(const std::string& name) const;

private:
    std::string path_;
};

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& content);
bool file_exists(const std::string& path);  // lstat succeeds

// Every file below `root` by its path relative to it: its bytes, or for a
// link "-> " and its target, where an absolute target inside `root` starts
// with "$OUT" instead; with `link_names`, only the name of the file a link
// names (a tree copied from another still names that tree's files).
std::map<std::string, std::string> tree_snapshot(const std::string& root,
                                                 bool link_names = false);

struct RunResult {
    int status = -1;  // exit status, or 128 + signal number
    std::string out;
    std::string err;
};

struct RunOptions {
    std::string cwd;                       // empty: the test's own
    std::vector<std::string> set_env;      // "NAME=value"
    std::vector<std::string> unset_env;    // "NAME"
    std::string input;                     // fed to standard input
};

// Runs argv[0] (a path, or a name looked up in PATH) without a shell.
RunResult run(const std::vector<std::string>& argv, const RunOptions& opts = {});

// The built localedef with `args` (argv[0] is its path).
RunResult localedef(const std::vector<std::string>& args, const RunOptions& opts = {});
// localedef `options...` -f `map` -i `source` `out`: one locale.
RunResult compile_locale(const std::vector<std::string>& options, const std::string& map,
                         const std::string& source, const std::string& out,
                         const RunOptions& opts = {});

// The bundled example data (creation list, maps, sources): <source>/nls.
std::string bundled_nls();
// localedef `options...` -g -m <nls>/creation_list -r <nls>/charmaps
// -s <nls>/src -d `out`: every locale of the bundled creation list.
RunResult compile_bundled(const std::string& out, const std::vector<std::string>& options = {});

// Writes a character map for `code_set` with the project's generator;
// extra arguments are passed on. Fails the test when the tool fails.
void make_charmap(const std::string& code_set, const std::string& out_path,
                  const std::vector<std::string>& extra = {});

}  // namespace vxtest
