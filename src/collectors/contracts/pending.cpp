// Not built yet: these collectors arrive together with the functions and classes of the source model.
// Until then each one completes without a candidate, so its rule records no measurement.

#include "collectors/contracts/contracts.hpp"

namespace varkle::collectors::contracts {

Result<Observations> library_capabilities(const policy::Rule&, const model::SourceModel&, const input::Input&) {
    return Observations{};
}
Observations nominal_slot_contract(const policy::Rule&, const model::SourceModel&) { return {}; }

}  // namespace varkle::collectors::contracts
