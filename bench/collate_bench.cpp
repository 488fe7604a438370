// Compiles generated LC_COLLATE sources of full-Unicode size against a large
// character map and reports time and memory per step.
//
//   collate_bench [CHARMAP]
//
// Without an argument the map is a full Unicode UTF-8 map written by
// vx_mkcharmap (which must be in PATH or beside this program). The sources
// are generated here: N explicit entries over three levels with string
// weights, collating symbols and elements, a range over the CJK block,
// N/80 reorder-after blocks, and UNDEFINED either plain (one shared element)
// or with "..." (every remaining character its own element).
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "localedef/charmap/charmap.h"
#include "localedef/compiler/def.h"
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

// Names of the map's characters above U+007F that are not in the CJK block.
std::vector<std::string> pick_names(const Charmap& cm, std::size_t n) {
    std::vector<std::string> out;
    for (const auto& [wc, name] : cm.get_rw_cmap()) {
        if (wc < 0x80 || (wc >= 0x4E00 && wc <= 0x9FFF)) continue;
        if (name.compare(0, 2, "<U") != 0) continue;
        out.push_back(name);
        if (out.size() == n) break;
    }
    return out;
}

void write_source(const std::string& path, const std::vector<std::string>& names,
                  bool undefined_each) {
    std::ofstream o(path);
    const std::size_t n = names.size();
    o << "LC_COLLATE\n";
    for (int i = 0; i < 200; ++i) o << "collating-symbol <S" << i << ">\n";
    for (int i = 0; i < 200; ++i)
        o << "collating-element <CE" << i << "> from \"" << names[i] << names[n - 1 - i]
          << "\"\n";
    for (int i = 0; i < 200; ++i) o << "<S" << i << ">\n";
    o << "order_start forward;backward;forward,position\n";
    for (std::size_t j = 0; j < n; ++j) {
        const std::string& base = names[j / 3 * 3];
        if (j % 7 == 0)
            o << names[j] << ' ' << base << ";\"" << base << names[j] << "\";" << names[j] << '\n';
        else
            o << names[j] << ' ' << base << ";<S" << j % 200 << ">;" << names[j] << '\n';
        if (j % 200 == 100) o << "<CE" << (j / 200) % 200 << ">\n";
    }
    o << "<U4E00>\n..\n<U9FFF>\n";
    o << (undefined_each ? "UNDEFINED IGNORE;...;...\n" : "UNDEFINED\n");
    o << "order_end\n";
    for (std::size_t k = 0; k + 80 < n; k += 80)
        o << "reorder-after " << names[k] << '\n'
          << names[k + 40] << ' ' << names[k] << ";IGNORE;" << names[k + 40] << '\n'
          << "reorder-end\n";
    o << "END LC_COLLATE\n";
}

void run(Charmap& cm, const std::string& dir, std::size_t n, bool undefined_each) {
    auto names = pick_names(cm, n);
    const std::string src = dir + "/src";
    write_source(src, names, undefined_each);
    const long rss0 = current_rss_kb();
    auto t0 = std::chrono::steady_clock::now();
    Def def(src.c_str(), (dir + "/out/loc").c_str(), cm, false);
    def.process_input();
    const double compile_s = seconds_since(t0);
    t0 = std::chrono::steady_clock::now();
    def.write_collate(dir + "/out/loc");
    const double write_s = seconds_since(t0);
    std::ifstream f(dir + "/out/loc/LC_COLLATE", std::ios::binary | std::ios::ate);
    std::printf("%6zu entries, %-22s compile %6.2f s, write %6.2f s, %9lld bytes, "
                "elements %8zu, resident %+8ld KiB\n",
                names.size(), undefined_each ? "UNDEFINED with ...:" : "UNDEFINED shared:",
                compile_s, write_s, static_cast<long long>(f.tellg()), def.collate.element_owners.size(),
                current_rss_kb() - rss0);
}

// N entries of one name and N reorder blocks that each move one of them:
// every move must find the first entry of that name without a walk.
void run_duplicates(Charmap& cm, const std::string& dir, std::size_t n) {
    const std::string src = dir + "/dup";
    {
        std::ofstream o(src);
        o << "LC_COLLATE\norder_start forward\n<U0062>\n";
        for (std::size_t i = 0; i < n; ++i) o << "<U0061>\n";
        o << "<U0063>\nUNDEFINED\norder_end\n";
        for (std::size_t i = 0; i < n; ++i) o << "reorder-after <U0063>\n<U0061>\nreorder-end\n";
        o << "END LC_COLLATE\n";
    }
    auto t0 = std::chrono::steady_clock::now();
    Def def(src.c_str(), (dir + "/out/loc").c_str(), cm, false);
    def.process_input();
    std::printf("%6zu duplicates reordered one by one: compile %6.2f s\n", n, seconds_since(t0));
}

}  // namespace

int main(int argc, char** argv) {
    char tmpl[] = "/tmp/collate_bench.XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    const std::string dir = tmpl;
    std::string map = argc > 1 ? argv[1] : dir + "/UTF-8";
    if (argc <= 1) {
        std::string self = argv[0];
        std::string tool = self.substr(0, self.rfind('/') + 1) + "vx_mkcharmap";
        if (access(tool.c_str(), X_OK) != 0) tool = VX_MKCHARMAP;
        if (std::system((tool + " UTF-8 > " + map).c_str()) != 0) return 1;
    }
    issue_diag(700, false, nullptr, nullptr);  // no warnings about the map
    std::system(("mkdir -p " + dir + "/out/loc").c_str());

    auto t0 = std::chrono::steady_clock::now();
    Charmap cm("", map.c_str(), true, true, true, true);
    std::printf("characters: %zu, map read in %.2f s, resident %ld KiB\n",
                cm.get_mb_cmap().size(), seconds_since(t0), current_rss_kb());
    // Doubling the entries should about double the times: no step is
    // quadratic in the entries or the reorder blocks.
    for (std::size_t n : {10000u, 20000u, 40000u}) run(cm, dir, n, false);
    run(cm, dir, 40000, true);
    for (std::size_t n : {40000u, 80000u, 160000u}) run_duplicates(cm, dir, n);
    std::printf("peak resident: %ld KiB\n", peak_rss_kb());
    std::system(("rm -rf " + dir).c_str());
    return 0;
}
