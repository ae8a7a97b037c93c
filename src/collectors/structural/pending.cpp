// Not built yet: these collectors arrive together with the functions and classes of the source model.
// Until then each one completes without a candidate, so its rule records no measurement.

#include "collectors/structural/structural.hpp"

namespace varkle::collectors::structural {

Observations forwarding_share(const policy::Rule&, const model::SourceModel&) { return {}; }
Observations temporary_fields(const policy::Rule&, const model::SourceModel&) { return {}; }
Observations repeated_dispatch(const model::SourceModel&) { return {}; }

}  // namespace varkle::collectors::structural
