#pragma once
// A position in a scanned file. Every scanner makes these, and the facts cache and the provider evidence
// reader read them back from JSON, so the reading rules live here once.

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "json/reader.hpp"
#include "json/value.hpp"
#include "json/writer.hpp"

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

// The record form, the one way the report and the facts cache write a location: {"path":..,"line":..,"column":..}.
void append_location_json(std::string& out, std::string_view path, std::uint64_t line, std::uint64_t column);
// The same through a writer, for records written key by key.
void write_location_json(json::Writer& w, const Location& location);

}  // namespace varkle::report
