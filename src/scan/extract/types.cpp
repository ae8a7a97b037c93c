/*
 * Computes, for each declared struct and enum, the number of owned associated functions and the
 * sum of their body code lines, and prepares a maximum check for each. Records are prepared in
 * parallel over pointers to the type map's entries. They are recorded only afterwards, walking the
 * results in the map's key order.
 */
#include "scan/extract/types.hpp"

#include <vector>

#include "parallel/ordered_map.hpp"

namespace varkle::scan {

void record_type_metrics(const Facts& facts, const policy::Policy& policy, report::Report& report) {
    using TypeEntry = const std::pair<const std::string, TypeFacts>*;
    std::vector<TypeEntry> types;
    types.reserve(facts.types.size());
    for (const auto& entry : facts.types) types.push_back(&entry);
    // Made on every core, recorded in key order.
    std::vector<std::vector<report::PendingRecord>> made = parallel::ordered_map<std::vector<report::PendingRecord>>(
        types, [] { return 0; }, [&](int, TypeEntry entry) {
            const auto& [key, type] = *entry;
            std::vector<report::PendingRecord> sizes;
            // A record is kept only when prepare_maximum returns one.
            if (auto functions = report.prepare_maximum(policy, "rust.type_functions", key, type.location,
                                                        type.functions.size(), "owned associated functions"))
                sizes.push_back(std::move(*functions));
            std::uint64_t lines = 0;
            // type.functions indexes facts.functions, so this sum needs the callables already
            // extracted. A type with no functions is measured as 0 for both metrics.
            for (std::uint64_t index : type.functions) lines += facts.functions[index].lines;
            if (auto summed = report.prepare_maximum(policy, "rust.type_function_lines", key, type.location, lines,
                                                     "summed associated body code lines"))
                sizes.push_back(std::move(*summed));
            return sizes;
        });
    for (std::vector<report::PendingRecord>& sizes : made)
        for (report::PendingRecord& size : sizes) report.record(std::move(size));
}

}  // namespace varkle::scan
