// Digit grouping of libvxlocale (num_put over its numpunct), line for
// line as grouping_host.c prints it for printf's ' flag. The locale is the
// compiled locale directory argv[1] (a UTF-8 locale).
#include <cstdio>
#include <iomanip>
#include <sstream>

#include "vxlocale/facets.h"

namespace {

// Keep these values and their order equal to the array in grouping_host.c, or the two outputs no
// longer pair up line by line.
const long numbers[] = {0, 7, 999, 1000, 123456, -1234567, 1234567890, 2147483647};

// Gives each value a fresh stream, so neither earlier text nor std::fixed and the precision carry
// over into the next result.
template <class Stream>
Stream stream_in(const std::locale& loc) {
    Stream s;
    s.imbue(loc);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: grouping_vx LOCALE_DIR\n");
        return 2;
    }
    try {
        auto cl = std::make_shared<const vxlocale::compiled_locale>(argv[1]);
        // Both parts are needed: the wide lambda below dereferences conv() for every wide result.
        if (!cl->numeric() || !cl->conv()) {
            std::fprintf(stderr, "grouping_vx: %s: no LC_NUMERIC or codeset database\n", argv[1]);
            return 2;
        }
        std::locale loc = vxlocale::make_std_locale(cl);
        // A wide result the codeset cannot encode becomes a marker in its own line; without the
        // inner catch the error would end the whole run with status 2.
        auto wide = [&](const std::wstring& w) {
            try {
                return cl->conv()->to_string(w);
            } catch (const vxlocale::error&) {
                return std::string("(no encoding)");
            }
        };
        for (long n : numbers) {
            auto out = stream_in<std::ostringstream>(loc);
            auto wout = stream_in<std::wostringstream>(loc);
            out << n;
            wout << n;
            std::printf("grouping\t%ld\t%s\n", n, out.str().c_str());
            std::printf("wgrouping\t%ld\t%s\n", n, wide(wout.str()).c_str());
            auto fout = stream_in<std::ostringstream>(loc);
            auto wfout = stream_in<std::wostringstream>(loc);
            // The sum is exact in a double, so two decimals involve no rounding. For -1234567 the
            // value is -1234566.75, though the label reads -1234567.25, as in the host program.
            fout << std::fixed << std::setprecision(2) << n + 0.25;
            wfout << std::fixed << std::setprecision(2) << n + 0.25;
            std::printf("grouping\t%ld.25\t%s\n", n, fout.str().c_str());
            std::printf("wgrouping\t%ld.25\t%s\n", n, wide(wfout.str()).c_str());
        }
    } catch (const vxlocale::error& e) {
        std::fprintf(stderr, "grouping_vx: %s\n", e.what());
        return 2;
    }
    return 0;
}
