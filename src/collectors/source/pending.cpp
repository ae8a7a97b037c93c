// Not built yet: these collectors arrive together with the functions and classes of the source model.
// Until then each one completes without a candidate, so its rule records no measurement.

#include "collectors/source/source.hpp"

namespace varkle::collectors::source {

Result<Observations> dependency_contract(const policy::Rule&, const model::SourceModel&, const input::Input&) {
    return Observations{};
}
Result<Observations> foreign_accesses(const model::SourceModel&, const input::Input&) { return Observations{}; }
Observations primitive_slots(const policy::Rule&, const model::SourceModel&) { return {}; }
Result<void> visit_navigation_chains(const model::SourceModel&, const input::Input&, const evidence::Emit&) {
    return {};
}

}  // namespace varkle::collectors::source
