#pragma once
// A bare parse of a captured Python or TypeScript tree, file after file with one parser per grammar on the calling
// thread: the floor that the benchmarks read the work on such a tree against. A file that does not parse still
// costs its attempt.

#include <benchmark/benchmark.h>

#include "input/input.hpp"
#include "portable/parser_pool.hpp"

inline void bare_portable_parse(const varkle::input::CapturedInput& captured) {
    varkle::portable::ParserPool pool;
    for (const auto& [path, text] : captured.input.files) {
        auto parser = pool.parser(path, captured.registry);
        if (!parser.ok()) continue;
        auto parsed = (*parser)->parse(text);
        benchmark::DoNotOptimize(parsed);
    }
}
