#include "main/distinct_files.hpp"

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

// The inputs of a staged capture: the work tree's copies of what it read from the index, where they are.
std::vector<InputFile> work_tree_inputs(const CheckOptions& options, const input::CapturedInput& captured,
                                        const std::string& work_tree) {
    std::vector<InputFile> inputs;
    add_named_inputs(inputs, options, work_tree);
    for (const auto& [path, text] : captured.input.files)
        add_input(inputs, file_words(path, false), below(work_tree, path));
    for (const input::Implementation& implementation : captured.input.implementations)
        for (const std::string& manifest : implementation.runtime_manifests)
            add_input(inputs, file_words(manifest, true), below(work_tree, manifest));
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
    std::vector<std::pair<const char*, sys::FileIdentity>> replaced;
    for (const Output& output : outputs(options)) {
        if (!output.path || !sys::written_by_name(*output.path)) continue;
        if (const std::optional<sys::FileIdentity> identity = sys::file_identity(*output.path))
            replaced.emplace_back(output.name, *identity);
    }
    if (replaced.empty()) return {};
    const std::vector<InputFile> inputs =
        work_tree ? work_tree_inputs(options, captured, *work_tree) : read_inputs(options, captured);
    for (const auto& [name, identity] : replaced)
        for (const InputFile& input : inputs)
            if (input.identity == identity) return different_files(name, input.words);
    return {};
}

}  // namespace varkle::cli
