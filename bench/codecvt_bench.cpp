// Building the codeset database of UTF-8 maps made by vx_mkcharmap, of
// growing size up to the whole of Unicode. The map is read once per size,
// outside the timing; each iteration writes a fresh codeset file. The
// counter peak_KiB is the growth of the resident set while the file is
// built (the peak is reset before each iteration).
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "bench/bench_support.h"
#include "localedef/charmap/charmap.h"
#include "localedef/compiler/def.h"
#include "localedef/scanner/diag.h"

namespace {

std::string work_dir() {
    static std::string dir = vxbench::make_scratch_dir("vxcodecvt");
    return dir;
}

// VmRSS or VmHWM of this process in KiB.
long status_kib(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.compare(0, key.size(), key) == 0) return std::atol(line.c_str() + key.size());
    return 0;
}

void reset_peak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The map of the last size asked for (only one is kept: the largest takes
// most of a gigabyte).
Charmap& map_for(unsigned long last) {
    static unsigned long have = 0;
    static std::unique_ptr<Charmap> cm;
    if (cm && have == last) return *cm;
    cm.reset();
    char hex[16];
    std::snprintf(hex, sizeof hex, "%lX", last);
    const std::string path = work_dir() + "/UTF-8";
    vxbench::make_utf8_map(path, hex, false);
    cm = std::make_unique<Charmap>("", path.c_str(), true, true, true, true);
    have = last;
    return *cm;
}

void BM_WriteCodecvt(benchmark::State& state) {
    issue_diag(700, false, nullptr, nullptr);
    const unsigned long last = static_cast<unsigned long>(state.range(0));
    Charmap& cm = map_for(last);
    const std::string dir = work_dir();
    {
        std::ofstream src(dir + "/src");
        src << "LC_CTYPE\nEND LC_CTYPE\n";
    }
    mkdir((dir + "/out").c_str(), 0755);
    mkdir((dir + "/out/loc").c_str(), 0755);
    const std::string file = dir + "/out/UTF-8";
    long growth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        unlink(file.c_str());
        Def def((dir + "/src").c_str(), (dir + "/out/loc").c_str(), cm, false);
        def.process_input();
        reset_peak();
        const long before = status_kib("VmRSS");
        state.ResumeTiming();
        def.write_codecvt(dir + "/out/loc");
        state.PauseTiming();
        growth = status_kib("VmHWM") - before;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * cm.get_mb_cmap().size()));
    state.counters["chars"] = static_cast<double>(cm.get_mb_cmap().size());
    state.counters["peak_KiB"] = static_cast<double>(growth);
    struct stat st;
    if (stat(file.c_str(), &st) == 0) state.counters["file_bytes"] = static_cast<double>(st.st_size);
}

BENCHMARK(BM_WriteCodecvt)
    ->Arg(0xFFFF)
    ->Arg(0x3FFFF)
    ->Arg(0x7FFFF)
    ->Arg(0x10FFFF)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
