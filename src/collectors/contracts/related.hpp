#pragma once
// The inheritance collectors name the other classes of an observation as its related items.

#include "collectors/model/source_model.hpp"
#include "evidence/bundle.hpp"

namespace varkle::collectors::contracts {

inline void add_related(evidence::Observation& observation, const model::ClassFact& type) {
    observation.related_symbols.push_back(type.symbol);
    observation.related_locations.push_back(type.location);
}

}  // namespace varkle::collectors::contracts
