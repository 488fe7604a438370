// Reading character maps made by vx_mkcharmap: plain and range-line UTF-8
// maps of growing size, up to the whole of Unicode, under the host's UTF-8
// locale as the compiler reads them.
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "bench/bench_support.h"
#include "localedef/charmap/host_locales.h"
#include "localedef/charmap/installed_locales.h"
#include "localedef/charmap/charmap.h"

namespace {

std::string work_dir() {
    static std::string dir = vxbench::make_scratch_dir("vxbench");
    return dir;
}

// One map per (size, form), made once; named UTF-8 like the compiler's maps.
const std::string& map_path(unsigned long last, bool ranges) {
    static std::map<std::pair<unsigned long, bool>, std::string> made;
    auto key = std::make_pair(last, ranges);
    auto it = made.find(key);
    if (it != made.end()) return it->second;
    char hex[16];
    std::snprintf(hex, sizeof hex, "%lX", last);
    std::string dir = work_dir() + "/" + hex + (ranges ? "r" : "p");
    mkdir(dir.c_str(), 0755);
    std::string path = dir + "/UTF-8";
    vxbench::make_utf8_map(path, hex, ranges);
    return made[key] = path;
}

void read_map(benchmark::State& state, bool ranges) {
    const unsigned long last = static_cast<unsigned long>(state.range(0));
    const std::string& path = map_path(last, ranges);
    InstalledLocales installed;
    static const std::string loc = get_C_encoding_locale(installed, "UTF-8");
    std::size_t chars = 0;
    for (auto _ : state) {
        Charmap cm(loc.c_str(), path.c_str(), true, true, true, false);
        chars = cm.get_mb_cmap().size();
        benchmark::DoNotOptimize(chars);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * chars));
    state.counters["chars"] = static_cast<double>(chars);
}

void BM_ReadUtf8Map(benchmark::State& state) { read_map(state, false); }
void BM_ReadUtf8RangeMap(benchmark::State& state) { read_map(state, true); }

BENCHMARK(BM_ReadUtf8Map)
    ->Arg(0xFFFF)
    ->Arg(0x3FFFF)
    ->Arg(0x10FFFF)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_ReadUtf8RangeMap)
    ->Arg(0xFFFF)
    ->Arg(0x10FFFF)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
