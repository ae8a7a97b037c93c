#include "main/distinct_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "metrics/metrics.hpp"
#include "sys/descriptor.hpp"
#include "sys/file_identity.hpp"
#include "sys/one_stream.hpp"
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

// The input at `path`, relative to `folder` (AT_FDCWD: the current folder), when it is there.
void add_input(std::vector<InputFile>& inputs, std::string words, int folder, const std::string& path) {
    struct stat info {};
    if (!path.empty() && ::fstatat(folder, path.c_str(), &info, 0) == 0)
        inputs.push_back(InputFile{std::move(words), sys::identity_of(info)});
}

// The policy and evidence files by their names on disk (a staged capture's below the top of the work tree).
void add_named_inputs(std::vector<InputFile>& inputs, const CheckOptions& options, int folder) {
    add_input(inputs, "--policy", folder, options.policy_path);
    if (options.evidence_path) add_input(inputs, "--evidence", folder, *options.evidence_path);
}

std::string file_words(const std::string& path, bool manifest) {
    return (manifest ? "the runtime manifest " : "the source file ") + path;
}

// The inputs of a directory capture: its sources and manifests as its walk found them.
std::vector<InputFile> read_inputs(const CheckOptions& options, const input::CapturedInput& captured) {
    std::vector<InputFile> inputs;
    add_named_inputs(inputs, options, AT_FDCWD);
    for (const input::ReadFile& read : captured.read_files)
        inputs.push_back(InputFile{file_words(below(*options.source, read.path), read.manifest), read.identity});
    return inputs;
}

// An output and the file, there already, that it would be written into.
struct WrittenOutput {
    const char* name;
    sys::WrittenFile file;
};

// Standard output takes the table, the hook summary or the JSON report; a file it is open on is written like the
// others, after them.
std::vector<WrittenOutput> written_outputs(const CheckOptions& options) {
    std::vector<WrittenOutput> written;
    for (const Output& output : outputs(options))
        if (output.path)
            if (std::optional<sys::WrittenFile> file = sys::written_file(*output.path))
                written.push_back(WrittenOutput{output.name, std::move(*file)});
    if (const std::optional<sys::FileIdentity> file = sys::regular_file_on(STDOUT_FILENO))
        written.push_back(WrittenOutput{"standard output", sys::WrittenFile{*file, std::nullopt, STDOUT_FILENO}});
    return written;
}

std::vector<std::string> runtime_manifests(const input::CapturedInput& captured) {
    std::vector<std::string> manifests;
    for (const input::Implementation& implementation : captured.input.implementations)
        manifests.insert(manifests.end(), implementation.runtime_manifests.begin(),
                         implementation.runtime_manifests.end());
    return manifests;
}

std::string_view last_name(std::string_view path) { return path.substr(path.rfind('/') + 1); }

// The inputs of a staged capture: the work tree's copies of what it read from the index, where they are, and the
// index itself. A file with one name is such a copy only if the staged file's name is that name, so a work tree's
// files by other names are left unexamined (a hook's report is beside them at every commit). Each copy is looked at
// through the top folder, by device and inode: an output may reach it by any path, through a mount of a folder too.
std::vector<InputFile> work_tree_inputs(const CheckOptions& options, const input::CapturedInput& captured,
                                        const input::StagedWorkTree& work_tree,
                                        const std::vector<WrittenOutput>& written) {
    std::vector<InputFile> inputs;
    const sys::Descriptor top(::open(work_tree.top.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!top.valid()) return inputs;
    add_named_inputs(inputs, options, top.get());
    add_input(inputs, "the Git index", top.get(), work_tree.index);
    const auto may_be_output = [&](const std::string& path) {
        return std::any_of(written.begin(), written.end(), [&](const WrittenOutput& output) {
            return !output.file.only_name || *output.file.only_name == last_name(path);
        });
    };
    const auto add_file = [&](const std::string& path, bool manifest) {
        if (may_be_output(path)) add_input(inputs, file_words(path, manifest), top.get(), path);
    };
    for (const auto& [path, text] : captured.input.files) add_file(path, false);
    for (const std::string& manifest : runtime_manifests(captured)) add_file(manifest, true);
    return inputs;
}

// Whether two outputs each written through a descriptor of its own go into one regular file at offsets of their own,
// the later over the earlier.
bool overwrite_each_other(const WrittenOutput& one, const WrittenOutput& other) {
    return one.file.descriptor && other.file.descriptor && one.file.identity == other.file.identity &&
           !sys::one_stream(*one.file.descriptor, *other.file.descriptor);
}

Result<void> spared(const CheckOptions& options, const input::CapturedInput& captured,
                    const std::optional<input::StagedWorkTree>& work_tree, const std::vector<WrittenOutput>& written) {
    // Only a file that is there can be an input; a device, a pipe or a socket is written through, never taken.
    if (written.empty()) return {};
    const std::vector<InputFile> inputs =
        work_tree ? work_tree_inputs(options, captured, *work_tree, written) : read_inputs(options, captured);
    for (const WrittenOutput& output : written)
        for (const InputFile& input : inputs)
            if (input.identity == output.file.identity) return different_files(output.name, input.words);
    return {};
}

}  // namespace

// One file cannot hold two outputs: the later would replace the earlier (the log the report that the hook summary
// names, the snapshot either), or, written through two opens of it, overwrite it from the start. A stream, a pipe or
// a device takes them one after the other, and so does a file through one open of it or two that append.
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
    const std::vector<WrittenOutput> written = written_outputs(options);
    for (std::size_t first = 0; first < written.size(); ++first)
        for (std::size_t second = first + 1; second < written.size(); ++second)
            if (overwrite_each_other(written[first], written[second]))
                return different_files(written[first].name, written[second].name);
    return {};
}

Result<void> outputs_spare_inputs(const CheckOptions& options, const input::CapturedInput& captured,
                                  const std::optional<input::StagedWorkTree>& work_tree) {
    return spared(options, captured, work_tree, written_outputs(options));
}

InputsSparedInPlace::InputsSparedInPlace(const CheckOptions& options, const input::CapturedInput& captured,
                                         const std::optional<input::StagedWorkTree>& work_tree) {
    sys::guard_in_place_writes(
        [this, &options, &captured, &work_tree](const std::string& path, const sys::WrittenFile& file) -> Result<void> {
            for (const Output& output : outputs(options)) {
                if (output.path != path) continue;
                auto checked = spared(options, captured, work_tree, {WrittenOutput{output.name, file}});
                if (!checked.ok() && !refusal_) refusal_ = checked.error();
                return checked;
            }
            return {};
        });
}

InputsSparedInPlace::~InputsSparedInPlace() { sys::guard_in_place_writes({}); }

}  // namespace varkle::cli
