#pragma once
// The Python and TypeScript scan: creates the report and records everything their rules find.

#include <cstddef>
#include <functional>

#include "input/input.hpp"
#include "policy/registry.hpp"
#include "report/report.hpp"
#include "treesitter/parser.hpp"

namespace varkle::portable {

// Shown every captured file, with its index in Input::files, on the worker that analyses it: the scan's parse of
// it while it is alive, a tree free of syntax errors or what the parser gave instead (a file that does not parse
// is read from it, never parsed again); null when the scan holds none (no parser for the file, or its facts came
// from the cache).
using TreeHook = std::function<void(std::size_t index, const treesitter::Parse* parse)>;

// Never fails: every problem of the scanned code is recorded in the returned report. `hook`, when set, is shown
// every file.
report::Report check(const input::Input& input, const policy::Registry& registry, const TreeHook& hook = {});

}  // namespace varkle::portable
