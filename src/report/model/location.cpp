#include "report/model/location.hpp"

namespace varkle::report {

Location read_location(json::Reader& reader) {
    Location location;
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

}  // namespace varkle::report
