// Checking provider evidence locations: many observations into one large captured file, each line and column
// checked through one index of the file's lines.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

#include "evidence/locations.hpp"

namespace {

void BM_LocationCheck(benchmark::State& state) {
    // About 5 MB of short lines with some multi-byte characters.
    std::string text;
    while (text.size() < 5'000'000) text += "    let value = compute(\xc3\xa9t\xc3\xa9, 42);\n";
    const std::uint64_t lines = static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    varkle::input::Input input;
    input.files = {{"src/big.rs", text}};
    std::mt19937_64 random(42);
    std::vector<varkle::report::Location> locations;
    for (std::int64_t i = 0; i < state.range(0); ++i)
        locations.push_back({"src/big.rs", 1 + random() % lines, 1 + random() % 40});
    for (auto _ : state) {
        varkle::evidence::LocationCheck check(input);
        std::size_t valid = 0;
        for (const auto& location : locations) valid += check.valid(location) ? 1 : 0;
        benchmark::DoNotOptimize(valid);
    }
}
BENCHMARK(BM_LocationCheck)->Arg(1000)->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
