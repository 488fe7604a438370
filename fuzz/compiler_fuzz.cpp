// One input = flags byte, a character map, "\n%%%%\n", a locale source;
// compiled by the real pipeline into a scratch directory.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include <sys/stat.h>

#include "fuzz/fuzz_support.h"
#include "localedef/driver/pipeline.h"
#include "localedef/scanner/diag.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vxfuzz::reset_process_state();
    vxfuzz::clear_scratch();
    if (size == 0) return 0;
    const unsigned flags = data[0];
    std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    static const std::string sep = "\n%%%%\n";
    std::string::size_type cut = rest.find(sep);
    if (cut == std::string::npos) return 0;

    const std::string dir = vxfuzz::scratch_dir();
    mkdir((dir + "/cm").c_str(), 0755);
    mkdir((dir + "/out").c_str(), 0755);
    // The map's file name decides whether it is read as UTF-8.
    const std::string map = dir + "/cm/" + ((flags & 4) ? "UTF-8" : "ISO-8859-1");
    const std::string src = dir + "/src";
    vxfuzz::write_text(map, rest.substr(0, cut));
    vxfuzz::write_text(src, rest.substr(cut + sep.size()));
    if (flags & 16) issue_diag(800, false, nullptr, nullptr);
    try {
        create_locale(src, map, dir + "/out/", "loc", flags & 1, flags & 2, flags & 8, false);
    } catch (const loc_exception&) {
    }
    return 0;
}
