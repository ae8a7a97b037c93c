#pragma once
// A position in a scanned file. Every scanner makes these, and the facts cache and the provider evidence
// reader read them back from JSON, so the reading rules live here once.

#include <compare>
#include <cstdint>
#include <string>
#include <vector>

#include "json/reader.hpp"
#include "json/value.hpp"

namespace varkle::report {

struct Location {
    std::string path;          // relative to the scanned root, "/" between components
    std::uint64_t line = 0;    // from 1
    std::uint64_t column = 0;  // from 1; characters, or bytes where the position comes from a grammar parser
                               // or a suppression directive

    friend bool operator==(const Location&, const Location&) = default;
    friend auto operator<=>(const Location&, const Location&) = default;
};

// An object with `path`, `line` and `column` (other keys are skipped with their values), or an array of
// exactly those three values in that order. Errors are the reader's.
Location read_location(json::Reader& reader);
// An array of locations; the first bad element fails the whole list.
std::vector<Location> read_locations(json::Reader& reader);

// The free-form form, for evidence objects: {"column":..,"line":..,"path":..} once written.
json::Value to_json(const Location& location);

}  // namespace varkle::report
