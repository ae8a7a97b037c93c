// Not built yet: these collectors arrive together with the functions and classes of the source model.
// Until then each one completes without a candidate, so its rule records no measurement.

#include "collectors/contracts/contracts.hpp"

namespace varkle::collectors::contracts {

Observations parallel_inheritance(const model::SourceModel&) { return {}; }
Observations port_conformance(const model::SourceModel&) { return {}; }
Observations refused_bequest(const model::SourceModel&) { return {}; }

}  // namespace varkle::collectors::contracts
