// One warning with its source-line echo for every line of a source of N
// lines, as a large source compiled against a small character map gives.
// The time per warning must not grow with N.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "localedef/scanner/diag.h"

namespace {

void BM_WarningPerLine(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    char dir[] = "/tmp/vxdiagbench-XXXXXX";
    if (!mkdtemp(dir)) {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    const std::string path = std::string(dir) + "/src";
    std::FILE* f = std::fopen(path.c_str(), "w");
    for (int i = 0; i < n; ++i) std::fprintf(f, "<U%06X> IGNORE;IGNORE;IGNORE\n", i);
    std::fclose(f);

    // The echo goes to stderr; keep it out of the report.
    std::fflush(stderr);
    const int saved = dup(2);
    std::FILE* null = std::freopen("/dev/null", "w", stderr);
    Scanner::token_t t;
    t.file = path;
    t.name = "<U000000>";
    for (auto _ : state) {
        for (int i = 1; i <= n; ++i) {
            t.line = static_cast<std::uint32_t>(i);
            issue_diag(703, false, &t, "symbolic name %s not defined\n", "<U000000>");
        }
    }
    std::fflush(stderr);
    if (null) dup2(saved, 2);
    close(saved);
    state.SetItemsProcessed(state.iterations() * n);
    unlink(path.c_str());
    rmdir(dir);
}

BENCHMARK(BM_WarningPerLine)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
