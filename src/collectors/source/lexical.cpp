#include "collectors/source/lexical.hpp"

#include <algorithm>

namespace varkle::collectors::source {

bool owned_receiver(std::string_view receiver) {
    return std::find(OWNED_RECEIVERS.begin(), OWNED_RECEIVERS.end(), receiver) != OWNED_RECEIVERS.end();
}

Result<std::string_view> authored_code(const model::SourceModel& model, const std::string& path) {
    auto found = model.code_by_path.find(path);
    if (found == model.code_by_path.end() || !found->second) return fail("missing authored code for " + path);
    return std::string_view(*found->second);
}

Result<ReceiverTally> tally_receivers(const text::Regex& access, std::string_view code) {
    ReceiverTally tally;
    auto searched = access.for_each_match(code, [&](const text::RegexMatch& match) {
        if (tally.total++ == 0) tally.first = match.start();
        if (owned_receiver(match.text(code, 1))) return;
        if (tally.foreign++ == 0) tally.first_foreign = match.start();
    });
    if (!searched.ok()) return fail(searched.error());
    return tally;
}

}  // namespace varkle::collectors::source
