#include "patterns/primitive_slots.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "patterns/parameter.hpp"
#include "patterns/pending.hpp"
#include "sys/ratio.hpp"

namespace varkle::patterns {

namespace {

constexpr std::string_view primitive_slots_rule = "rust.primitive_slots";

constexpr std::array<std::string_view, 20> primitive_names = {
    "bool", "char", "str",  "i8",   "i16",   "i32",  "i64",    "i128",                "isize", "u8",
    "u16",  "u32",  "u64",  "u128", "usize", "f32",  "f64",    "String", "std::string::String",
    "alloc::string::String",
};

}  // namespace

bool raw(const scan::NodeRef& type) {
    if (!type) return false;
    const rust::File& file = *type.file;
    const rust::Node* node = type.node;
    while (node != nullptr && node->kind == rust::Kind::TypeReference) node = node->child(rust::Role::Elem);
    if (node == nullptr || node->kind != rust::Kind::TypePath) return false;
    if (node->child(rust::Role::QSelf) != nullptr) return false;
    const rust::Node* path = node->child(rust::Role::Path);
    if (path == nullptr) return false;
    std::string joined;
    for (const rust::Node* segment : path->all(rust::Role::Segment)) {
        if (segment->child(rust::Role::Args) != nullptr) return false;
        if (!joined.empty()) joined += "::";
        joined += file.name_text(segment->name);
    }
    return std::find(primitive_names.begin(), primitive_names.end(), joined) != primitive_names.end();
}

void primitives(const scan::Facts& facts, const policy::Policy& policy, report::Report& report) {
    if (!policy.enabled(primitive_slots_rule)) return;
    record_each(facts.slots, policy, report, [&policy](const scan::Slots& slots, PendingFindings& pending) {
        const std::uint64_t total = slots.types.size();
        if (total == 0) return;
        const std::uint64_t raw_count =
            static_cast<std::uint64_t>(std::count_if(slots.types.begin(), slots.types.end(), raw));
        const std::uint64_t minimum = parameter(policy, primitive_slots_rule, "minimum_raw_slots");
        const std::uint64_t percent = parameter(policy, primitive_slots_rule, "minimum_share_percent");
        const bool matched = raw_count >= minimum && ratio::at_least(raw_count, total, percent, ratio::PERCENT);

        json::Value observed = json::Value::object();
        observed.set("raw", raw_count);
        observed.set("total", total);
        json::Value threshold = json::Value::object();
        threshold.set("minimum_raw_slots", minimum);
        threshold.set("minimum_share_percent", percent);
        json::Value evidence = json::Value::object();
        evidence.set("type_interpretation", "spelled_syntax_not_alias_or_type_resolution");
        pending.finding(primitive_slots_rule, slots.symbol, slots.location, "raw syntax slots and share",
                        std::move(observed), "count and share >=", std::move(threshold), matched, std::move(evidence));
    });
}

}  // namespace varkle::patterns
