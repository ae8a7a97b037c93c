#include "collectors/source/lexical.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "collectors/common/file_entries.hpp"
#include "parallel/ordered_map.hpp"

namespace varkle::collectors::source {

bool owned_receiver(std::string_view receiver) {
    return std::find(OWNED_RECEIVERS.begin(), OWNED_RECEIVERS.end(), receiver) != OWNED_RECEIVERS.end();
}

Result<std::string_view> authored_code(const model::SourceModel& model, const std::string& path) {
    auto found = model.code_by_path.find(path);
    if (found == model.code_by_path.end() || !found->second) return fail("missing authored code for " + path);
    return std::string_view(*found->second);
}

namespace {

ReceiverTally tally_of(const text::RegexMatch& match, std::string_view code, ReceiverTally tally) {
    if (tally.total++ == 0) tally.first = match.start();
    if (!owned_receiver(match.text(code, 1)) && tally.foreign++ == 0) tally.first_foreign = match.start();
    return tally;
}

Result<ReceiverTally> tally_file(const model::SourceModel& model, const std::string& path, const text::Regex& access) {
    auto code = authored_code(model, path);
    if (!code.ok()) return fail(code.error());
    ReceiverTally tally;
    auto searched =
        access.for_each_match(*code, [&](const text::RegexMatch& match) { tally = tally_of(match, *code, tally); });
    if (!searched.ok()) return fail(searched.error());
    return tally;
}

}  // namespace

Result<Observations> observe_receivers(const model::SourceModel& model, const input::Input& input,
                                       const text::Regex& access, const ObserveTally& observe) {
    using common::FileEntry;
    const std::vector<const FileEntry*> files = common::file_entries(input.files);
    // Files are tallied on every core; the first failure in path order wins.
    std::vector<std::optional<Result<ReceiverTally>>> tallies =
        parallel::ordered_map<std::optional<Result<ReceiverTally>>>(
            files, [] { return 0; },
            [&](int, const FileEntry* file) {
                return std::optional<Result<ReceiverTally>>(tally_file(model, file->first, access));
            });
    Observations made;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!tallies[i]->ok()) return fail(tallies[i]->error());
        observe(files[i]->first, files[i]->second, tallies[i]->value(), made);
    }
    return made;
}

}  // namespace varkle::collectors::source
