/*
 * Assembles an observation record from its symbol, location, measurements and evidence, moving
 * each argument into place.
 */
#include "collectors/common/observation.hpp"

namespace varkle::collectors::common {

evidence::Observation observation(std::string symbol, report::Location location,
                                  std::initializer_list<Measurement> measurements, json::Value evidence) {
    evidence::Observation made;
    made.symbol = std::move(symbol);
    made.location = std::move(location);
    // The keys arrive as string views, often of literals; each is copied into an owned string that
    // the record keeps.
    for (const auto& [key, value] : measurements) made.measurements.emplace(std::string(key), value);
    made.evidence = std::move(evidence);
    return made;
}

}  // namespace varkle::collectors::common
