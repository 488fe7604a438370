// Builds the codeset database of a large character map and reports the
// time and memory it takes, apart from reading the map.
//
//   codecvt_bench [CHARMAP]
//
// Without an argument the map is a full Unicode UTF-8 map written by
// vx_mkcharmap (which must be in PATH or beside this program).
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "localedef/charmap/charmap.h"
#include "localedef/def/def.h"
#include "localedef/scanner/diag.h"

namespace {

long peak_rss_kb() {
    struct rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss;
}

long current_rss_kb() {
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
    char tmpl[] = "/tmp/codecvt_bench.XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    const std::string dir = tmpl;
    std::string map = argc > 1 ? argv[1] : dir + "/UTF-8";
    if (argc <= 1) {
        std::string self = argv[0];
        std::string tool = self.substr(0, self.rfind('/') + 1) + "vx_mkcharmap";
        if (access(tool.c_str(), X_OK) != 0) tool = "vx_mkcharmap";
        if (std::system((tool + " UTF-8 > " + map).c_str()) != 0) return 1;
    }
    issue_diag(700, false, nullptr, nullptr);  // no warnings about the map
    {
        std::ofstream src(dir + "/src");
        src << "LC_CTYPE\nEND LC_CTYPE\n";
    }
    std::system(("mkdir -p " + dir + "/out/loc").c_str());

    auto t0 = std::chrono::steady_clock::now();
    Charmap cm("", map.c_str(), true, true, true, true);
    const double read_s = seconds_since(t0);
    const long rss_map = current_rss_kb();
    const long peak_map = peak_rss_kb();

    Def def((dir + "/src").c_str(), (dir + "/out/loc").c_str(), cm, false);
    def.process_input();
    t0 = std::chrono::steady_clock::now();
    def.write_codecvt(dir + "/out/loc");
    const double write_s = seconds_since(t0);
    const long peak = peak_rss_kb();

    std::ifstream f(dir + "/out/UTF-8", std::ios::binary | std::ios::ate);
    std::printf("characters:          %zu\n", cm.get_mb_cmap().size());
    std::printf("read map:            %.2f s, resident %ld KiB (peak %ld KiB)\n", read_s, rss_map,
                peak_map);
    std::printf("codeset database:    %.2f s, %lld bytes\n", write_s,
                static_cast<long long>(f.tellg()));
    std::printf("peak resident:       %ld KiB (%+ld KiB over the map)\n", peak, peak - rss_map);
    std::system(("rm -rf " + dir).c_str());
    return 0;
}
