#pragma once
// Locations checked against the captured files. Each file's lines are indexed once, on first use, so that
// a file with many observations is not read again from its start for every one of them.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "input/input.hpp"
#include "report/model/location.hpp"

namespace varkle::evidence {

class LocationCheck {
public:
    explicit LocationCheck(const input::Input& input) : input_(input) {}

    // A captured file, a line of it (split at line feeds) and a column up to one past its last character.
    bool valid(const report::Location& location);

private:
    const input::Input& input_;
    // Path -> the number of characters of each line, in line order.
    std::map<std::string, std::vector<std::uint64_t>, std::less<>> line_characters_;
};

}  // namespace varkle::evidence
