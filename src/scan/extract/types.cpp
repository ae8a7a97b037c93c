#include "scan/extract/types.hpp"

namespace varkle::scan {

void record_type_metrics(const Facts& facts, const policy::Policy& policy, report::Report& report) {
    for (const auto& [key, type] : facts.types) {
        report.maximum(policy, "rust.type_functions", key, type.location, type.functions.size(),
                       "owned associated functions");
        std::uint64_t lines = 0;
        for (std::uint64_t index : type.functions) lines += facts.functions[index].lines;
        report.maximum(policy, "rust.type_function_lines", key, type.location, lines,
                       "summed associated body code lines");
    }
}

}  // namespace varkle::scan
