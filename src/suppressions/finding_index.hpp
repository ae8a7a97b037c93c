#pragma once
// The findings of a report grouped by rule and file and ordered by position, so that the findings a directive
// owns are found by looking only where its declaration lies, not by testing every finding of the report.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "report/report.hpp"
#include "suppressions/model.hpp"

namespace varkle::suppressions {

class FindingIndex {
public:
    // Reads the rule id and location of each finding once; later changes to the findings are not seen.
    explicit FindingIndex(const report::Findings& findings);

    // Indexes (ascending) of exactly the findings for which `directive.owns(...)` holds.
    std::vector<std::size_t> owned_by(const ParsedSuppression& directive) const;

private:
    struct Entry {
        std::uint64_t line;
        std::uint64_t column;
        std::size_t index;
    };

    std::map<std::pair<std::string, std::string>, std::vector<Entry>> groups_;  // (rule id, path)
};

}  // namespace varkle::suppressions
