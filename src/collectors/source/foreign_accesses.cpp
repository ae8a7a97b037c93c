// Per file, how many member accesses go through a receiver other than the class's own.

#include <optional>
#include <string>
#include <string_view>

#include "collectors/common/location_at.hpp"
#include "collectors/source/lexical.hpp"
#include "collectors/source/source.hpp"

namespace varkle::collectors::source {
namespace {

// The receiver starts at a word boundary. Written as "no word character before it", which means the same in front
// of a letter or underscore, so that the engine looks for the receiver's first character before testing the
// boundary: several times faster than the boundary test at every position.
const text::Regex& member_access() {
    static const text::Regex PATTERN(R"((?<!\w)([A-Za-z_][A-Za-z0-9_]*)\??\.)",
                                     "valid built-in member-access expression");
    return PATTERN;
}

// The match ends at the dot.
std::optional<std::size_t> after_the_dot(std::string_view, std::size_t after_dot) { return after_dot; }

}  // namespace

Result<Observations> foreign_accesses(const model::SourceModel& model, const input::Input& input) {
    return observe_receivers(
        model, input, ReceiverAccess{member_access(), after_the_dot},
        [](const std::string& path, std::string_view text, const ReceiverTally& tally, Observations& made) {
            if (tally.total == 0) return;
            json::Value owned = json::Value::array();
            for (std::string_view receiver : OWNED_RECEIVERS) owned.push(json::Value(receiver));
            json::Value evidence = json::Value::object();
            evidence.set("collector", "source_member_ownership_v1");
            evidence.set("owned_receivers", std::move(owned));
            const std::size_t at = tally.foreign > 0 ? tally.first_foreign : tally.first;
            made.push_back(common::observation(path + "::foreign-member-accesses", common::location_at(path, text, at),
                                               {{"foreign_accesses", tally.foreign}, {"total_accesses", tally.total}},
                                               std::move(evidence)));
        });
}

}  // namespace varkle::collectors::source
