#include "input/staged.hpp"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/corpus_paths.hpp"
#include "input/git.hpp"
#include "input/history.hpp"
#include "input/implementations.hpp"
#include "input/snapshot_digest.hpp"
#include "input/staged_blobs.hpp"
#include "input/staged_index.hpp"
#include "sys/paths.hpp"
#include "text/utf8.hpp"

namespace varkle::input {
namespace {

// One line of rev-parse's output, without its line feed.
std::string output_line(std::string output) {
    if (output.ends_with('\n')) output.pop_back();
    return output;
}

// The index file that GIT_INDEX_FILE names, as Git started in the current folder `here` reads it: a relative name from
// the top of the work tree when the folder lies in the work tree (Git moves there before it reads it), else from the
// folder itself. None when the variable is not set: the git directory's own index.
std::optional<std::string> named_index(bool inside_work_tree, const std::string& top, const std::string& here) {
    const char* named = std::getenv("GIT_INDEX_FILE");
    if (named == nullptr) return std::nullopt;
    if (*named == '\0' || *named == '/') return std::string(named);
    return (inside_work_tree ? top : here) + "/" + named;
}

// The repository Git finds from the current directory (GIT_DIR and GIT_WORK_TREE of the environment included),
// asked once: every later command is given it, and so reads this repository's index and history even where its
// work tree lies inside another repository or the environment named it relative to the current directory. Two
// questions, since either path may hold a line feed; the first also tells whether the current directory lies in the
// work tree, in a line of its own before the top.
Result<GitRepository> repository_root() {
    auto here = sys::current_directory();
    if (!here) return fail(here.error());
    auto top = git(*here, {"rev-parse", "--is-inside-work-tree", "--show-toplevel"});
    if (!top) return fail(top.error());
    constexpr std::string_view kInside = "true\n";
    const bool inside_work_tree = top->starts_with(kInside);
    top->erase(0, top->find('\n') + 1);
    auto root = text(output_line(std::move(*top)), "Git root");
    if (!root) return fail(root.error());
    auto git_directory = git(*here, {"rev-parse", "--absolute-git-dir"});
    if (!git_directory) return fail(git_directory.error());
    std::optional<std::string> index = named_index(inside_work_tree, *root, *here);
    return GitRepository{output_line(std::move(*git_directory)), std::move(*root), std::move(index)};
}

// The index file that Git reads: the one GIT_INDEX_FILE names, else the git directory's own.
std::string index_file(const GitRepository& repository) {
    return repository.index_file.value_or(repository.git_directory + "/index");
}

Result<std::string> read_blob(const GitDirectory& root, const IndexEntry& entry) {
    auto blobs = read_blobs(root, {entry.object_id});
    if (!blobs) return fail(blobs.error());
    return std::move(blobs->front());
}

Result<std::string> staged_policy(const GitDirectory& root, const IndexEntries& entries, const std::string& name) {
    auto found = entries.find(name);
    if (found == entries.end()) return fail("policy is not staged; refusing unstaged policy");
    if (!regular_file_mode(found->second.mode)) return fail("staged policy is not a regular file");
    auto bytes = read_blob(root, found->second);
    if (!bytes) return bytes;
    return text(std::move(*bytes), name);
}

// A staged source file or manifest to capture.
struct StagedFile {
    const std::string* path;
    const IndexEntry* entry;
    bool source;
};

// The entries to capture in path order, up to the first that fails its own checks (the fault is kept in
// `ended`) or the first source file past the budget: the capture fails there at the latest.
std::vector<StagedFile> staged_files(const IndexEntries& entries, const CapturePolicy& policy, Result<void>& ended) {
    std::vector<StagedFile> wanted;
    std::uint64_t sources = 0;
    for (const auto& [path, entry] : entries) {
        if (excluded(path, policy.policy.exclude_directories)) continue;
        bool source = source_file(path, policy.registry.language);
        bool manifest = runtime_manifest(path).has_value();
        if (!source && !manifest) continue;
        ended = validate_staged_path(path);
        if (!ended) break;
        if (!regular_file_mode(entry.mode)) {
            ended = fail(
                (source ? "staged source is not a regular file: " : "staged runtime manifest is not a regular file: ") +
                path);
            break;
        }
        wanted.push_back(StagedFile{&path, &entry, source});
        if (source && ++sources > policy.policy.limits.maximum_files) break;
    }
    return wanted;
}

Result<void> staged_corpus(const GitDirectory& root, const IndexEntries& entries, const CapturePolicy& policy,
                           FileMap& files, FileMap& manifests) {
    Result<void> ended;
    const std::vector<StagedFile> wanted = staged_files(entries, policy, ended);
    std::vector<std::string> object_ids;
    object_ids.reserve(wanted.size());
    for (const StagedFile& file : wanted) object_ids.push_back(file.entry->object_id);
    auto blobs = read_blobs(root, object_ids);
    if (!blobs) return fail(blobs.error());
    // The blobs' faults come in path order, before the fault that ended the list.
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        Result<std::string>& bytes = (*blobs)[i];
        if (!bytes) return fail(bytes.error());
        const std::string& path = *wanted[i].path;
        auto converted = text(std::move(*bytes), path);
        if (!converted) return fail(converted.error());
        if (!wanted[i].source) {
            manifests[path] = std::move(*converted);
            continue;
        }
        if (files.size() >= policy.policy.limits.maximum_files) return fail("maximum_files budget exceeded");
        files[path] = std::move(*converted);
    }
    return ended;
}

Result<std::string> staged_evidence(const GitDirectory& root, const IndexEntries& entries, const std::string& path) {
    auto valid = validate_staged_policy_path(path);
    if (!valid) return fail(valid.error());
    auto found = entries.find(path);
    if (found == entries.end()) return fail("provider evidence is not staged");
    if (!regular_file_mode(found->second.mode)) return fail("staged provider evidence is not a regular file");
    return read_blob(root, found->second);
}

}  // namespace

Result<StagedCapture> staged(const std::string& policy_path, const std::optional<std::string>& evidence_path,
                             const PolicyReader& read_policy) {
    auto valid = validate_staged_policy_path(policy_path);
    if (!valid) return fail(valid.error());
    auto repository = repository_root();
    if (!repository) return fail(repository.error());
    const GitDirectory root = GitDirectory::top_of(std::move(*repository));
    auto listing = git(root, {"ls-files", "--stage", "-z"});
    if (!listing) return fail(listing.error());
    auto entries = parse_index(*listing);
    if (!entries) return fail(entries.error());

    auto policy_text = staged_policy(root, *entries, policy_path);
    if (!policy_text) return fail(policy_text.error());
    auto policy = read_policy(*policy_text);
    if (!policy) return fail(policy.error());

    FileMap files;
    FileMap manifests;
    auto corpus = staged_corpus(root, *entries, *policy, files, manifests);
    if (!corpus) return fail(corpus.error());

    History history = captured_history(root, files);

    StagedCapture result;
    result.work_tree = StagedWorkTree{root.path, index_file(*root.repository)};
    if (evidence_path) {
        auto evidence = staged_evidence(root, *entries, *evidence_path);
        if (!evidence) return fail(evidence.error());
        result.evidence = std::move(*evidence);
    }

    // Blobs are addressed by id and cannot change; the index itself is not locked, so compare it instead.
    auto second = git(root, {"ls-files", "--stage", "-z"});
    if (!second) return fail(second.error());
    if (*second != *listing) return fail("Git index changed during snapshot capture");

    if (files.empty()) return fail("staged corpus contains no " + std::string(policy::language_name(policy->registry.language)) + " files");
    CapturedInput& captured = result.captured;
    captured.input.digest = snapshot_digest(files, manifests, history, *policy_text, policy->resolved_selection);
    captured.input.implementations = implementations(files, manifests);
    captured.input.files = std::move(files);
    captured.input.history = std::move(history);
    captured.input.policy = std::move(policy->policy);
    captured.input.mode = STAGED_SNAPSHOT_MODE;
    captured.registry = std::move(policy->registry);
    return result;
}

Result<StagedCapture> staged(const std::string& policy_path, const std::optional<std::string>& evidence_path,
                             const policy::SelectionOptions& selection) {
    return staged(policy_path, evidence_path, policy_reader(selection));
}

}  // namespace varkle::input
