#pragma once
// The scanner of each language: the one column of the language rows (policy/language.hpp) that needs every
// scanner in view, so it lives here, above them all.

#include "input/input.hpp"
#include "policy/language.hpp"
#include "policy/registry.hpp"
#include "portable/check.hpp"
#include "report/report.hpp"
#include "scan/parse.hpp"

namespace varkle::cli {

// What a scanner shows of its parses, each hook when it is set: the Rust scanner to `rust`, the Python and
// TypeScript scanner to `portable`.
struct TreeHooks {
    scan::TreeHook rust;
    portable::TreeHook portable;
};

// Never fails: every problem of the scanned code is recorded in the returned report.
using Scanner = report::Report (*)(const input::Input& input, const policy::Registry& registry, const TreeHooks& hooks);

// The Rust scanner: the source model with its size metrics, then the pattern rules over its facts.
report::Report scan_rust(const input::Input& input, const policy::Registry& registry, const TreeHooks& hooks = {});

Scanner scanner(policy::Language language);

// The scanner of the registry's language over the captured input.
report::Report scan(const input::Input& input, const policy::Registry& registry, const TreeHooks& hooks = {});

}  // namespace varkle::cli
