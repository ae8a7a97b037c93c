/*
 * Reads and writes Location values as JSON. read_location fills a Location field by field through
 * the reader's record callbacks, and read_locations repeats that for each array element. to_json
 * builds a free-form object. append_location_json writes the fixed path, line, column text, which
 * write_location_json passes to a writer as raw text.
 */
#include "report/model/location.hpp"

namespace varkle::report {

Location read_location(json::Reader& reader) {
    Location location;
    // json::Unknown::skip lets keys other than these three pass without failing the read.
    reader.record("Location", json::Unknown::skip,
                  {
                      {"path", [&] { location.path = reader.string(); }},
                      {"line", [&] { location.line = reader.u64(); }},
                      {"column", [&] { location.column = reader.u64(); }},
                  });
    return location;
}

std::vector<Location> read_locations(json::Reader& reader) {
    return reader.vector<Location>([&] { return read_location(reader); });
}

json::Value to_json(const Location& location) {
    json::Value value = json::Value::object();
    value.set("path", location.path);
    value.set("line", location.line);
    value.set("column", location.column);
    return value;
}

void append_location_json(std::string& out, std::string_view path, std::uint64_t line, std::uint64_t column) {
    out += R"({"path":)";
    json::append_quoted(out, path);
    out += R"(,"line":)";
    json::append_integer(out, line);
    out += R"(,"column":)";
    json::append_integer(out, column);
    out += '}';
}

// Builds the text first, so the writer receives exactly the bytes append_location_json produces.
void write_location_json(json::Writer& w, const Location& location) {
    std::string text;
    append_location_json(text, location.path, location.line, location.column);
    w.raw(text);
}

}  // namespace varkle::report
