// Throughput of the similarity join on generated function bodies: a small vocabulary, as normalised tokens
// have, and one body in ten a near copy of an earlier one.

#include <benchmark/benchmark.h>

#include <random>

#include "similarity/join.hpp"
#include "support/numbered_lists.hpp"

namespace {

using varkle::similarity::TokenList;

std::vector<TokenList> bodies(std::size_t count, std::uint64_t vocabulary) {
    std::mt19937_64 engine(42);
    std::vector<TokenList> result(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0 && engine() % 10 == 0) {
            result[i] = result[engine() % i];
            if (!result[i].empty()) result[i][engine() % result[i].size()] = "changed";
            continue;
        }
        const std::uint64_t length = 10 + engine() % 300;
        for (std::uint64_t t = 0; t < length; ++t) result[i].push_back("t" + std::to_string(engine() % vocabulary));
    }
    return result;
}

void BM_SimilarityJoin(benchmark::State& state) {
    const auto lists = varkle::similarity::numbered_lists(bodies(static_cast<std::size_t>(state.range(0)), 40));
    const auto similarity = static_cast<std::uint64_t>(state.range(1));
    for (auto _ : state) {
        auto pairs = varkle::similarity::exact_jaccard_pairs(lists, 20, similarity, 1'000'000'000,
                                                             [](std::uint64_t, std::uint64_t) { return false; });
        benchmark::DoNotOptimize(pairs);
    }
}
BENCHMARK(BM_SimilarityJoin)->Args({2000, 8000})->Args({2000, 5000})->Args({20000, 8000})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
