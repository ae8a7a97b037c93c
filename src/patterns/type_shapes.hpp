#pragma once
// The type-shape indicators of every local struct and enum: "rust.data_class", "rust.lazy_class",
// "rust.forwarding_share" and "rust.temporary_fields", measured by spelled source shape.

#include <cstdint>
#include <string>
#include <vector>

#include "patterns/pending.hpp"
#include "policy/policy.hpp"
#include "report/report.hpp"
#include "scan/facts.hpp"

namespace varkle::patterns {

void types(const scan::Facts& facts, const policy::Policy& policy, report::Report& report);

// What the four rules read of one type's associated functions.
struct TypeMetrics {
    std::vector<const scan::Function*> functions;  // in the type's registration order
    std::vector<const scan::Function*> receivers;  // those with a receiver, same order
    std::uint64_t operations = 0;                  // functions that are not accessors
    std::uint64_t lines = 0;                       // summed body code lines
};

TypeMetrics type_metrics(const scan::TypeFacts& type, const scan::Facts& facts);

void data_class(const std::string& symbol, const scan::TypeFacts& type, const TypeMetrics& metrics,
                const policy::Policy& policy, PendingFindings& report);
void lazy_class(const std::string& symbol, const scan::TypeFacts& type, const TypeMetrics& metrics,
                const policy::Policy& policy, PendingFindings& report);
void forwarding_share(const std::string& symbol, const scan::TypeFacts& type, const TypeMetrics& metrics,
                      const policy::Policy& policy, PendingFindings& report);
void temporary_fields(const std::string& symbol, const scan::TypeFacts& type, const TypeMetrics& metrics,
                      const policy::Policy& policy, PendingFindings& report);

}  // namespace varkle::patterns
