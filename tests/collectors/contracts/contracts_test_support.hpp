/*
 * Reuses the structural model_of and adds related_lines, which flattens each observation into a
 * single string. Tests can then compare a collector's whole output with one EXPECT_EQ. at formats
 * a location as path:line:column and is used both for the observation itself and for each related
 * class.
 */
#pragma once
// Observations of the inheritance collectors printed one line each, related classes included:
// "symbol path:line:column key=value ... evidence -> related@path:line:column ...".

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collectors/structural/structural_test_support.hpp"
#include "evidence/bundle.hpp"
#include "json/writer.hpp"

namespace varkle::collectors::contracts::testing_support {

using structural::testing_support::model_of;

inline std::string at(const report::Location& location) {
    return location.path + ":" + std::to_string(location.line) + ":" + std::to_string(location.column);
}

inline std::vector<std::string> related_lines(const std::vector<evidence::Observation>& observations) {
    std::vector<std::string> out;
    for (const evidence::Observation& o : observations) {
        std::string line = o.symbol + " " + at(o.location) + " ";
        for (const auto& [key, value] : o.measurements) line += key + "=" + std::to_string(value) + " ";
        // Evidence is written as compact JSON, and " ->" is always appended, even when an
        // observation has no related classes.
        line += json::compact(o.evidence) + " ->";
        // Related symbols and locations are parallel lists. A length mismatch fails the test, but
        // the loop still prints the pairs that both lists have.
        EXPECT_EQ(o.related_symbols.size(), o.related_locations.size());
        for (std::size_t i = 0; i < o.related_symbols.size() && i < o.related_locations.size(); ++i)
            line += " " + o.related_symbols[i] + "@" + at(o.related_locations[i]);
        out.push_back(std::move(line));
    }
    return out;
}

}  // namespace varkle::collectors::contracts::testing_support
