#include "input/staged_blobs.hpp"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <optional>
#include <utility>

#include "input/git.hpp"
#include "parallel/ordered_map.hpp"

namespace varkle::input {
namespace {

constexpr const char* kCatFileFailed = "Git cat-file failed";

// Blobs for each process at the least: for fewer, starting a process costs more than sharing out the reading saves.
constexpr std::size_t kBlobsPerProcess = 512;

// The size in a header "ID TYPE SIZE", after the id and its space; false when it is not a plain decimal number.
bool header_size(std::string_view text, std::size_t& size) {
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, size);
    return error == std::errc() && stop == end;
}

// One "cat-file --batch" process for the blobs of `object_ids`.
Result<std::vector<Result<std::string>>> read_share(const GitDirectory& root, std::span<const std::string> object_ids) {
    std::string request;
    for (const std::string& id : object_ids) request.append(id).push_back('\n');
    auto output = git(root, {"cat-file", "--batch"}, request);
    if (!output) return fail(output.error());
    return parse_blob_batch(*output, object_ids);
}

}  // namespace

Result<std::vector<Result<std::string>>> parse_blob_batch(std::string_view output,
                                                          std::span<const std::string> object_ids) {
    std::vector<Result<std::string>> blobs;
    blobs.reserve(object_ids.size());
    std::size_t at = 0;
    for (const std::string& id : object_ids) {
        const std::size_t line_end = output.find('\n', at);
        if (line_end == std::string_view::npos) return fail(kCatFileFailed);
        const std::string_view line = output.substr(at, line_end - at);
        at = line_end + 1;
        if (!line.starts_with(id) || line.size() <= id.size() || line[id.size()] != ' ') return fail(kCatFileFailed);
        const std::string_view answer = line.substr(id.size() + 1);
        if (answer == "missing" || answer == "ambiguous") {
            blobs.push_back(fail(kCatFileFailed));
            continue;
        }
        const std::size_t space = answer.find(' ');
        std::size_t size = 0;
        if (space == std::string_view::npos || !header_size(answer.substr(space + 1), size))
            return fail(kCatFileFailed);
        if (output.size() - at <= size || output[at + size] != '\n') return fail(kCatFileFailed);
        if (answer.substr(0, space) == "blob") blobs.push_back(std::string(output.substr(at, size)));
        else blobs.push_back(fail(kCatFileFailed));
        at += size + 1;
    }
    if (at != output.size()) return fail(kCatFileFailed);
    return blobs;
}

Result<std::vector<Result<std::string>>> read_blobs(const GitDirectory& root,
                                                    const std::vector<std::string>& object_ids) {
    using Blobs = std::vector<Result<std::string>>;
    if (object_ids.empty()) return Blobs();
    // A process reads its blobs one after another: the ids are shared out among a process per core, as the
    // directory capture reads its files on every core, unless they are too few to pay for another process.
    if (object_ids.size() < 2 * kBlobsPerProcess) return read_share(root, object_ids);
    const std::size_t processes = std::min(object_ids.size() / kBlobsPerProcess, parallel::worker_count());
    auto share_bound = [&](std::size_t share) {
        return object_ids.begin() + static_cast<std::ptrdiff_t>(object_ids.size() * share / processes);
    };
    std::vector<std::optional<Result<Blobs>>> shares = parallel::ordered_map<std::optional<Result<Blobs>>>(
        parallel::Positions{processes}, [] { return 0; },
        [&](int, std::size_t share) {
            const std::span<const std::string> ids(share_bound(share), share_bound(share + 1));
            return std::optional<Result<Blobs>>(read_share(root, ids));
        });
    Blobs blobs;
    blobs.reserve(object_ids.size());
    for (std::optional<Result<Blobs>>& share : shares) {
        if (!*share) return fail(share->error());
        for (Result<std::string>& blob : **share) blobs.push_back(std::move(blob));
    }
    return blobs;
}

}  // namespace varkle::input
