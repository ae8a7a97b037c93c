#pragma once
// The observation record as most built-in collectors make it: no related items, fixed measurement keys.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "evidence/bundle.hpp"
#include "json/value.hpp"
#include "report/model/location.hpp"

namespace varkle::collectors::common {

using Observations = std::vector<evidence::Observation>;
using Measurement = std::pair<std::string_view, std::uint64_t>;

// `evidence` is an object whose "collector" member names the collector (see collector_names.hpp).
evidence::Observation observation(std::string symbol, report::Location location,
                                  std::initializer_list<Measurement> measurements, json::Value evidence);

}  // namespace varkle::collectors::common
