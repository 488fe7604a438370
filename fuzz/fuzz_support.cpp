#include "fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include <unistd.h>

#include "localedef/driver/pipeline.h"
#include "localedef/query/memchk.h"
#include "localedef/query/print_ctype_collate.h"
#include "localedef/query/query.h"
#include "localedef/scanner/diag.h"

namespace vxfuzz {

const std::string& scratch_dir() {
    static const std::string dir = [] {
        const char* base = std::getenv("TMPDIR");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/vxfuzz.XXXXXX";
        if (!mkdtemp(tmpl.data())) throw std::system_error(errno, std::generic_category());
        return tmpl;
    }();
    return dir;
}

void clear_scratch() {
    std::error_code ec;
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

void reset_process_state() {
    reset_diag_state();
    reset_charmap_cache();
    reset_query_state();
    reset_memchk_state();
    reset_element_counter();
}

}  // namespace vxfuzz
