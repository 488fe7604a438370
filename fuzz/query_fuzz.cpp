// Mutated databases printed through every printer. The seed locale is
// compiled once; each input replaces one of its files:
//   byte 0: which file (LC_CTYPE, LC_COLLATE, LC_MONETARY, LC_NUMERIC,
//           LC_TIME, LC_MESSAGES, the codeset database), byte 1: options,
//   the rest: the file's new bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "fuzz/fuzz_support.h"
#include "localedef/driver/pipeline.h"
#include "localedef/query/locale_main.h"
#include "localedef/scanner/diag.h"

namespace fs = std::filesystem;

namespace {

const char* const kFiles[] = {"LC_CTYPE",   "LC_COLLATE", "LC_MONETARY",
                              "LC_NUMERIC", "LC_TIME",    "LC_MESSAGES"};

std::string nls_root() {
    const char* env = std::getenv("VX_FUZZ_NLS");
    return env ? env : VX_FUZZ_SOURCE_DIR "/nls";
}

// A compiled locale kept for the whole run: <base>/root/loc/... plus the
// codeset file in <base>/root.
const std::string& seed_root() {
    static const std::string root = [] {
        std::string base = vxfuzz::scratch_dir() + "-seed";
        fs::create_directories(base + "/root");
        try {
            issue_diag(700, false, nullptr, nullptr);
            create_locale(nls_root() + "/src/de_DE", nls_root() + "/charmaps/ISO-8859-1",
                          base + "/root/", "loc", true, false, false, false);
        } catch (...) {
        }
        vxfuzz::reset_process_state();
        return base + "/root";
    }();
    return root;
}

std::string codeset_file(const std::string& root) {
    for (const auto& e : fs::directory_iterator(root))
        if (e.is_regular_file()) return e.path().filename().string();
    return "ISO-8859-1";
}

void run_query(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    try {
        locale_main(int(argv.size() - 1), argv.data());
    } catch (const loc_exception&) {
    }
    vxfuzz::reset_process_state();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vxfuzz::reset_process_state();
    if (size < 2) return 0;
    const std::string& seed = seed_root();
    const std::string root = vxfuzz::scratch_dir() + "/root";
    fs::remove_all(root);
    fs::copy(seed, root, fs::copy_options::recursive);

    const unsigned which = data[0] % 7, opts = data[1];
    const std::string target =
        which == 6 ? root + "/" + codeset_file(root) : root + "/loc/" + kFiles[which];
    vxfuzz::write_bytes(target, data + 2, size - 2);

    setenv("VXSTD_LOCALE_ROOT", root.c_str(), 1);
    setenv("LANG", "loc", 1);
    unsetenv("LC_ALL");
    if (opts & 1) setenv("VXSTD_SRC_ROOT", nls_root().c_str(), 1);
    else unsetenv("VXSTD_SRC_ROOT");

    std::vector<std::string> args = {"locale"};
    if (opts & 2) args.push_back("-h");
    if (opts & 4) args.push_back("-l");
    if (opts & 8) args.push_back("-ck");
    args.push_back("LC_ALL");
    run_query(args);
    if (opts & 16) run_query({"locale", "--charmap"});
    if (opts & 32) run_query({"locale", "-k", "charmap"});
    return 0;
}
