#pragma once
// Observations printed one line each for comparison: symbol, path:line:column, the measurements in key order
// and the evidence. Fails the test when an observation carries related symbols or locations.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "evidence/bundle.hpp"
#include "json/writer.hpp"

namespace varkle::testing {

inline std::vector<std::string> observation_lines(const std::vector<evidence::Observation>& observations) {
    std::vector<std::string> out;
    for (const evidence::Observation& o : observations) {
        std::string measured;
        for (const auto& [key, value] : o.measurements) measured += key + "=" + std::to_string(value) + " ";
        out.push_back(o.symbol + " " + o.location.path + ":" + std::to_string(o.location.line) + ":" +
                      std::to_string(o.location.column) + " " + measured +
                      (o.shared_evidence ? *o.shared_evidence : json::compact(o.evidence)));
        EXPECT_TRUE(o.related_symbols.empty() && o.related_locations.empty());
    }
    return out;
}

}  // namespace varkle::testing
