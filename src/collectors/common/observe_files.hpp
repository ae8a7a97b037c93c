#pragma once
// One optional observation per captured file, the files read on every core.

#include <optional>
#include <string>
#include <vector>

#include "collectors/common/file_entries.hpp"
#include "collectors/common/observation.hpp"
#include "parallel/ordered_map.hpp"
#include "sys/result.hpp"

namespace varkle::collectors::common {

// `observe(path, text)` answers a file's observation, if it has one, or fails. The observations come in path
// order; the first failure in path order is the result, as when the files are read in turn.
template <typename Observe>
Result<Observations> observe_files(const input::FileMap& files, Observe observe) {
    using Found = std::optional<Result<std::optional<evidence::Observation>>>;
    const std::vector<const FileEntry*> entries = file_entries(files);
    std::vector<Found> found = parallel::ordered_map<Found>(
        entries, [] { return 0; },
        [&](int, const FileEntry* file) { return Found(observe(file->first, file->second)); });
    Observations made;
    for (Found& file : found) {
        if (!file->ok()) return fail(file->error());
        if (file->value()) made.push_back(std::move(*file->value()));
    }
    return made;
}

}  // namespace varkle::collectors::common
