#pragma once
// The name every built-in collector gives itself in an observation's evidence ("collector"), and the
// measurement keys it fills: the keys the evaluator of its rule kind requires.

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "rule_runtime/rule_kind.hpp"

namespace varkle::collectors::common {

// Which packs' rules a row serves; some kinds have one collector for Rust and another for the others.
enum class Languages { Every, Rust, Portable };

struct CollectorName {
    rule_runtime::RuleKind kind;
    Languages languages;
    std::string_view name;
    std::array<std::string_view, 4> key_slots;
    std::size_t key_count;

    std::span<const std::string_view> keys() const { return {key_slots.data(), key_count}; }
};

// Every row, in the order of the rule kinds they serve.
std::span<const CollectorName> collector_names();

// The row of a kind for a language ("rust", "python", "typescript"). A kind without a row for that language
// is a defect of the calling collector: an internal error.
const CollectorName& collector_name(rule_runtime::RuleKind kind, std::string_view language);

}  // namespace varkle::collectors::common
