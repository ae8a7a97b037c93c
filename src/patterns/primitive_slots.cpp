/*
 * Measures `rust.primitive_slots`: for each slot population in the scan facts, the count of
 * raw-spelled slots is tested against both an absolute minimum and a minimum share of all typed
 * slots. The per-population work runs through `record_each`, so findings are prepared in parallel
 * and recorded in the order of `facts.slots`. Every finding shares one constant evidence text.
 */
#include "patterns/primitive_slots.hpp"

#include <string>
#include <string_view>

#include "json/writer.hpp"
#include "patterns/parameter.hpp"
#include "patterns/pending.hpp"
#include "sys/ratio.hpp"

namespace varkle::patterns {

namespace {

constexpr std::string_view primitive_slots_rule = "rust.primitive_slots";

// Built once on first use and shared by every finding; a function-local static is initialised once
// even when several threads reach it.
const std::string& primitive_slots_evidence() {
    static const std::string text = [] {
        std::string out;
        json::Writer(out)
            .begin_object()
            .key("type_interpretation")
            .string("spelled_syntax_not_alias_or_type_resolution")
            .end_object();
        return out;
    }();
    return text;
}

}  // namespace

void primitives(const scan::Facts& facts, const policy::Policy& policy, report::Report& report) {
    // A disabled rule skips the whole pass, so its parameters are never read.
    if (!policy.enabled(primitive_slots_rule)) return;
    const std::uint64_t minimum = parameter(policy, primitive_slots_rule, "minimum_raw_slots");
    const std::uint64_t percent = parameter(policy, primitive_slots_rule, "minimum_share_percent");
    record_each(facts.slots, policy, report, [minimum, percent](const scan::Slots& slots, PendingFindings& pending) {
        const std::uint64_t total = slots.types;
        // A population with no typed slots gets no finding at all, before the share test is
        // reached.
        if (total == 0) return;
        const std::uint64_t raw_count = slots.raw;
        // Both conditions must hold: with minimum_raw_slots 3, a population with 2 raw slots never
        // matches, whatever its share.
        const bool matched = raw_count >= minimum && ratio::at_least(raw_count, total, percent, ratio::PERCENT);

        json::Value observed = json::Value::object();
        observed.set("raw", raw_count);
        observed.set("total", total);
        // Left as a default value when unmatched, since `finding_with_evidence_text` reads the
        // threshold only for a matched finding.
        json::Value threshold;
        if (matched) {
            threshold = json::Value::object();
            threshold.set("minimum_raw_slots", minimum);
            threshold.set("minimum_share_percent", percent);
        }
        pending.finding_with_evidence_text(
            primitive_slots_rule, slots.symbol, slots.location, "raw syntax slots and share", std::move(observed),
            "count and share >=", std::move(threshold), matched, primitive_slots_evidence());
    });
}

}  // namespace varkle::patterns
