// vxsort: the lines of the files (or of standard input) in the collation
// order of the current locale's compiled LC_COLLATE; lines that collate
// equal keep the order of their bytes.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "tools/common/read_input.h"
#include "vxlocale/locale.h"

namespace {

// Gathers all input into one buffer, cuts it into lines that are views of that buffer, and
// computes one collation key for each line. It then sorts line numbers rather than lines, so keys
// and lines stay matched by index, and writes the result in that order. The buffer must not change
// once the views exist.
const char usage[] =
    "Usage: vxsort [FILE]...\n"
    "Writes the lines of the FILEs (standard input without FILE or for -) sorted by\n"
    "the collation of the locale that LC_ALL, LC_COLLATE or LANG names, compiled\n"
    "under VXSTD_LOCALE_ROOT. Lines that collate equal are ordered by their bytes.\n";

}  // namespace

int main(int argc, char** argv) {
    std::vector<const char*> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(usage, stdout);
            return 0;
        }
        // A lone "-" passes this test and is kept as the name of standard input.
        if (argv[i][0] == '-' && argv[i][1] != 0) {
            std::fprintf(stderr, "vxsort: unknown option %s\n%s", argv[i], usage);
            return 2;
        }
        files.push_back(argv[i]);
    }
    if (files.empty()) files.push_back("-");

    std::shared_ptr<const vxlocale::collator> coll;
    try {
        std::string dir = vxlocale::locale_dir_from_env("LC_COLLATE");
        // An empty directory leaves coll null. All keys then stay empty and compare equal, so the
        // lines are sorted purely by their bytes.
        if (!dir.empty()) {
            vxlocale::compiled_locale loc(dir);
            coll = loc.collation();
            if (!coll) {
                std::fprintf(stderr, "vxsort: %s: no LC_COLLATE database\n", dir.c_str());
                return 2;
            }
        }
    } catch (const vxlocale::error& e) {
        std::fprintf(stderr, "vxsort: %s\n", e.what());
        return 2;
    }

    std::string text;
    for (const char* f : files) {
        std::string one;
        if (!vxtools::read_input(f, one)) {
            std::fprintf(stderr, "vxsort: cannot read %s\n", f);
            return 2;
        }
        // Without this, a last line "b" would join the next file's first line "a" into "ba". It
        // also means that each search for a newline below finds one.
        if (!one.empty() && one.back() != '\n') one.push_back('\n');
        text += one;
    }

    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t nl = text.find('\n', start);
        lines.emplace_back(text.data() + start, nl - start);
        start = nl + 1;
    }
    std::vector<std::string> keys(lines.size());
    if (coll)
        for (std::size_t i = 0; i < lines.size(); ++i) keys[i] = coll->sort_key(lines[i]);
    std::vector<std::size_t> order(lines.size());
    std::iota(order.begin(), order.end(), 0);
    // Lines that tie on both key and bytes are identical, so an unstable sort cannot show a
    // difference.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        int c = keys[a].compare(keys[b]);
        if (c != 0) return c < 0;
        return lines[a] < lines[b];
    });
    std::string out;
    // Each line gets back the one newline it was cut at, so the output is exactly as long as text.
    out.reserve(text.size());
    for (std::size_t i : order) {
        out.append(lines[i]);
        out.push_back('\n');
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 2;
}
