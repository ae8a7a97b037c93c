#include "main/distinct_files.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "metrics/metrics.hpp"
#include "sys/file_identity.hpp"
#include "sys/paths.hpp"
#include "sys/replaced_file.hpp"

namespace varkle::cli {
namespace {

struct Output {
    const std::optional<std::string>& path;
    const char* name;
};

std::vector<Output> outputs(const CheckOptions& options) {
    return {{options.report_path, "--report"}, {options.log_path, "--log"}, {metrics::file(), "VARKLE_METRICS_FILE"}};
}

Result<void> different_files(std::string_view output, std::string_view input) {
    return fail(std::string(output) + " and " + std::string(input) + " must name different files");
}

// An input as a message names it, and the file on disk it is.
struct InputFile {
    std::string words;
    sys::FileIdentity identity;
};

// A captured path below the folder it was found in, as the user would spell it.
std::string below(const std::string& folder, const std::string& path) {
    if (folder.empty() || folder.ends_with('/')) return folder + path;
    return folder + "/" + path;
}

void add_input(std::vector<InputFile>& inputs, std::string words, const std::string& path) {
    if (const std::optional<sys::FileIdentity> identity = sys::file_identity(path))
        inputs.push_back(InputFile{std::move(words), *identity});
}

// The policy and evidence files by their names on disk (a staged capture's below the top of the work tree).
void add_named_inputs(std::vector<InputFile>& inputs, const CheckOptions& options, const std::string& folder) {
    add_input(inputs, "--policy", below(folder, options.policy_path));
    if (options.evidence_path) add_input(inputs, "--evidence", below(folder, *options.evidence_path));
}

std::string file_words(const std::string& path, bool manifest) {
    return (manifest ? "the runtime manifest " : "the source file ") + path;
}

// The inputs of a directory capture: its sources and manifests as its walk found them.
std::vector<InputFile> read_inputs(const CheckOptions& options, const input::CapturedInput& captured) {
    std::vector<InputFile> inputs;
    add_named_inputs(inputs, options, "");
    for (const input::ReadFile& read : captured.read_files)
        inputs.push_back(InputFile{file_words(below(*options.source, read.path), read.manifest), read.identity});
    return inputs;
}

// An output that would replace a file that is there.
struct ReplacedOutput {
    const char* name;
    std::string path;
    sys::FileIdentity identity;
    bool one_name;  // no other hard link leads to the file
};

std::vector<std::string> runtime_manifests(const input::CapturedInput& captured) {
    std::vector<std::string> manifests;
    for (const input::Implementation& implementation : captured.input.implementations)
        manifests.insert(manifests.end(), implementation.runtime_manifests.begin(),
                         implementation.runtime_manifests.end());
    return manifests;
}

// The inputs of a staged capture: the work tree's copies of what it read from the index, where they are. A file
// with one name is such a copy only at the staged file's own path, so the outputs are looked up by theirs rather
// than the work tree looked at file by file (a hook's report is there at every commit).
std::vector<InputFile> work_tree_inputs(const CheckOptions& options, const input::CapturedInput& captured,
                                        const std::string& work_tree, const std::vector<ReplacedOutput>& replaced) {
    std::vector<InputFile> inputs;
    add_named_inputs(inputs, options, work_tree);
    const std::vector<std::string> manifests = runtime_manifests(captured);
    const auto add_file = [&](const std::string& path, bool manifest) {
        add_input(inputs, file_words(path, manifest), below(work_tree, path));
    };
    const bool one_name = std::all_of(replaced.begin(), replaced.end(),
                                      [](const ReplacedOutput& output) { return output.one_name; });
    const std::optional<std::string> top = sys::canonical_path(work_tree);
    if (one_name && top) {
        const std::string prefix = below(*top, "");
        for (const ReplacedOutput& output : replaced) {
            const std::optional<std::string> at = sys::canonical_path(output.path);
            if (!at || !at->starts_with(prefix)) continue;
            const std::string relative = at->substr(prefix.size());
            if (captured.input.files.contains(relative)) add_file(relative, false);
            if (std::find(manifests.begin(), manifests.end(), relative) != manifests.end()) add_file(relative, true);
        }
        return inputs;
    }
    for (const auto& [path, text] : captured.input.files) add_file(path, false);
    for (const std::string& manifest : manifests) add_file(manifest, true);
    return inputs;
}

}  // namespace

// One file cannot hold two outputs: the later would replace the earlier (the log the report that the hook summary
// names, the snapshot either). A stream, a pipe or a device takes them one after the other.
Result<void> distinct_outputs(const CheckOptions& options) {
    const std::vector<Output> all = outputs(options);
    for (std::size_t first = 0; first < all.size(); ++first) {
        for (std::size_t second = first + 1; second < all.size(); ++second) {
            const Output& one = all[first];
            const Output& other = all[second];
            if (!one.path || !other.path || !sys::same_file(*one.path, *other.path)) continue;
            if (sys::written_by_name(*one.path) || sys::written_by_name(*other.path))
                return different_files(one.name, other.name);
        }
    }
    return {};
}

Result<void> outputs_spare_inputs(const CheckOptions& options, const input::CapturedInput& captured,
                                  const std::optional<std::string>& work_tree) {
    // Only a file that is there can be an input; a stream, a pipe or a device is written through, never replaced.
    std::vector<ReplacedOutput> replaced;
    for (const Output& output : outputs(options)) {
        struct stat info {};
        if (!output.path || !sys::written_by_name(*output.path) || ::stat(output.path->c_str(), &info) != 0) continue;
        replaced.push_back(ReplacedOutput{output.name, *output.path, sys::identity_of(info), info.st_nlink == 1});
    }
    if (replaced.empty()) return {};
    const std::vector<InputFile> inputs =
        work_tree ? work_tree_inputs(options, captured, *work_tree, replaced) : read_inputs(options, captured);
    for (const ReplacedOutput& output : replaced)
        for (const InputFile& input : inputs)
            if (input.identity == output.identity) return different_files(output.name, input.words);
    return {};
}

}  // namespace varkle::cli
