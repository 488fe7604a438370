// The runtime library on the bundled locales: sort keys and comparisons of
// growing word lists, and conversions of growing texts; the time per item
// must stay flat.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "localedef/driver/pipeline.h"
#include "localedef/scanner/diag.h"
#include "vxlocale/locale.h"

namespace {

// The bundled locale `name` compiled once into a scratch directory.
std::shared_ptr<const vxlocale::compiled_locale> bundled(const std::string& source,
                                                         const std::string& charmap) {
    static std::string dir = vxbench::make_scratch_dir("vxbench");
    const std::string nls = std::string(VX_SOURCE_DIR) + "/nls";
    const std::string name = source + "." + charmap;
    setenv("VXSTD_SRC_ROOT", nls.c_str(), 1);
    issue_diag(700, false, nullptr, nullptr);  // warnings off
    try {
        create_locale(nls + "/src/" + source, nls + "/charmaps/" + charmap, dir + "/", name, true,
                      false, false, false);
    } catch (...) {
        std::abort();
    }
    return std::make_shared<const vxlocale::compiled_locale>(dir + "/" + name);
}

// n words of 1 to 12 letters over a German alphabet, in UTF-8.
std::vector<std::string> words(std::size_t n) {
    static const char* const letters[] = {"a", "b", "c", "d", "e", "h", "n", "o", "r", "s",
                                          "t", "u", "A", "S", "Z", "ä", "ö", "ü", "ß", "Ä"};
    std::mt19937 rng(7);
    std::vector<std::string> out(n);
    for (std::string& w : out)
        for (unsigned k = 1 + rng() % 12; k > 0; --k) w += letters[rng() % std::size(letters)];
    return out;
}

void BM_SortKeys(benchmark::State& state) {
    static auto loc = bundled("de_DE", "UTF-8");
    const std::vector<std::string> list = words(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        for (const std::string& w : list) benchmark::DoNotOptimize(loc->collation()->sort_key(w));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortKeys)->RangeMultiplier(10)->Range(1000, 100000);

void BM_Compare(benchmark::State& state) {
    static auto loc = bundled("de_DE", "UTF-8");
    const std::vector<std::string> list = words(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state)
        for (std::size_t i = 1; i < list.size(); ++i)
            benchmark::DoNotOptimize(loc->collation()->compare(list[i - 1], list[i]));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Compare)->RangeMultiplier(10)->Range(1000, 100000);

// UTF-8 text to EUC-JP and back to wide characters.
void BM_Convert(benchmark::State& state) {
    static auto loc = bundled("ja_JP", "EUC-JP");
    std::string utf8;
    while (utf8.size() < static_cast<std::size_t>(state.range(0))) utf8 += "日本語のテキスト abc ";
    for (auto _ : state) {
        std::string native = loc->conv()->from_utf8(utf8);
        benchmark::DoNotOptimize(loc->conv()->to_wstring(native));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(utf8.size()));
}
BENCHMARK(BM_Convert)->RangeMultiplier(10)->Range(10000, 1000000);

}  // namespace

BENCHMARK_MAIN();
