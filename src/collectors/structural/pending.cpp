// Not built yet: this collector arrives together with the functions and classes of the source model.
// Until then it completes without a candidate, so its rule records no measurement.

#include "collectors/structural/structural.hpp"

namespace varkle::collectors::structural {

Result<Observations> alternative_interfaces(const policy::Rule&, const model::SourceModel&, const input::Input&) {
    return Observations{};
}

}  // namespace varkle::collectors::structural
