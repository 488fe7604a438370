/*
 * Gives a harness process a private directory tree and puts process-wide state back in order
 * between inputs. base_dir() creates a uniquely named directory on first use and registers its
 * removal at exit; scratch_dir() adds one subdirectory to it. Only that subdirectory is emptied by
 * clear_scratch() and entered by ScratchCwd, so files kept elsewhere under the base outlast a
 * single input.
 */
#include "fuzz/fuzz_support.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>


namespace vxfuzz {

namespace {

// Never destroyed, so that the exit handler can still read it.
std::string* base_path = nullptr;

void remove_base() {
    if (!base_path) return;
    // The error code overload keeps a failed removal from throwing inside an exit handler, which
    // would end in std::terminate.
    std::error_code ec;
    std::filesystem::remove_all(*base_path, ec);
}

}  // namespace

const std::string& base_dir() {
    if (!base_path) {
        const char* tmp = std::getenv("TMPDIR");
        std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/vxfuzz.XXXXXX";
        // mkdtemp writes the chosen name over the X's in place. On failure base_path stays null,
        // so a later call tries again.
        if (!mkdtemp(tmpl.data())) throw std::system_error(errno, std::generic_category());
        base_path = new std::string(tmpl);
        std::atexit(remove_base);
    }
    return *base_path;
}

const std::string& scratch_dir() {
    static const std::string dir = [] {
        std::string d = base_dir() + "/w";
        mkdir(d.c_str(), 0755);
        return d;
    }();
    return dir;
}

void clear_scratch() {
    std::error_code ec;
    // Only the entries go; scratch_dir() makes the directory itself just once.
    for (const auto& e : std::filesystem::directory_iterator(scratch_dir(), ec))
        std::filesystem::remove_all(e.path(), ec);
}

void write_bytes(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void write_text(const std::string& path, const std::string& text) {
    write_bytes(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

InputSession::InputSession() { search.system_data = false; }

void settle_streams() {
    // Flushed before the flags are cleared, as the flush itself may fail and set one.
    std::fflush(stdout);
    std::clearerr(stdout);
    std::clearerr(stderr);
    std::cout.clear();
    std::cerr.clear();
}

std::string source_dir() {
    const char* env = std::getenv("VX_FUZZ_SOURCE");
    return env && *env ? env : VX_FUZZ_SOURCE_DIR;
}

ScratchCwd::ScratchCwd() {
    std::error_code ec;
    saved_ = std::filesystem::current_path(ec).string();
    std::filesystem::current_path(scratch_dir(), ec);
}

ScratchCwd::~ScratchCwd() {
    std::error_code ec;
    // An empty path means the old directory could not be read, so there is none to return to.
    if (!saved_.empty()) std::filesystem::current_path(saved_, ec);
}

}  // namespace vxfuzz
