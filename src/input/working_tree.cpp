#include "input/working_tree.hpp"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <vector>

#include "input/corpus_paths.hpp"
#include "input/history.hpp"
#include "input/implementations.hpp"
#include "input/snapshot_digest.hpp"
#include "parallel/ordered_map.hpp"
#include "parallel/start_on_thread.hpp"
#include "policy/language.hpp"
#include "sys/files.hpp"
#include "sys/os_error.hpp"
#include "text/utf8.hpp"

namespace varkle::input {
namespace {

// The root "/" must not give paths beginning with "//".
std::string join(const std::string& root, const std::string& relative) {
    if (relative.empty()) return root;
    return root.ends_with('/') ? root + relative : root + "/" + relative;
}

struct DirectoryCloser {
    void operator()(DIR* directory) const { ::closedir(directory); }
};

// The whole listing of one directory, sorted by the bytes of the names.
Result<std::vector<std::string>> list_directory(const std::string& path) {
    std::unique_ptr<DIR, DirectoryCloser> directory(::opendir(path.c_str()));
    if (!directory) return fail("cannot enumerate source directory: " + sys::last_os_error());
    std::vector<std::string> names;
    for (;;) {
        errno = 0;
        dirent* entry = ::readdir(directory.get());
        if (entry == nullptr) {
            if (errno != 0) return fail("cannot enumerate source entry: " + sys::last_os_error());
            break;
        }
        std::string name(entry->d_name);
        if (name == "." || name == "..") continue;
        names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A file the walk found, to be read once the walk is over.
struct FoundFile {
    std::string relative;
    std::string full_path;
    struct stat info {};
    bool manifest = false;
};

Result<std::string> read_found_file(const FoundFile& found) {
    const std::string& name = found.relative;
    if (!text::valid_utf8(name)) return fail("source path is not UTF-8");
    if (name.find('\\') != std::string::npos)
        return fail("backslash source paths are not supported in the portable corpus");
    // A FIFO, socket or device named like a source file must not block the capture or be read without end.
    if (!S_ISREG(found.info.st_mode)) return fail("cannot read " + name + ": not a regular file");
    auto bytes = sys::read_file(found.full_path);
    if (!bytes) return fail("cannot read " + name + ": " + bytes.error());
    return text(std::move(*bytes), name);
}

// One entry of a listing: a source file or manifest is added to `found`; a directory is handed back through
// `subdirectory` to be walked next.
Result<void> walk_entry(const std::string& root, const std::string& name, const std::string& relative,
                        const CapturePolicy& policy, std::vector<FoundFile>& found, bool& subdirectory) {
    subdirectory = false;
    // A listed name is one component; anything else could lead outside the root.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        return fail("source path escapes root");
    if (excluded(relative, policy.policy.exclude_directories)) return {};
    std::string full_path = join(root, relative);
    struct stat info {};
    if (::lstat(full_path.c_str(), &info) != 0) return fail("cannot inspect source entry: " + sys::last_os_error());
    bool source = source_file(relative, policy.registry.language);
    bool manifest = runtime_manifest(relative).has_value();
    if (S_ISLNK(info.st_mode)) {
        // Links are never followed, so nothing outside the tree is ever read.
        if (source) return fail("symlink in source corpus: " + relative);
        if (manifest) return fail("symlink runtime manifest: " + relative);
        return {};
    }
    if (S_ISDIR(info.st_mode)) {
        subdirectory = true;
        return {};
    }
    if (!source && !manifest) return {};
    found.push_back(FoundFile{relative, std::move(full_path), info, !source});
    return {};
}

struct Level {
    std::string relative;  // the directory's path below the root, empty for the root
    std::vector<std::string> names;
    std::size_t next = 0;
};

// The files of the tree in the walk's order, and the fault that ended the walk early, if any. The walk also
// ends once it has found one source file more than the budget allows: capture fails at that file at the latest.
struct Walked {
    std::vector<FoundFile> found;
    Result<void> ended;
};

Walked find_files(const std::string& root, const CapturePolicy& policy) {
    Walked walked;
    std::uint64_t sources = 0;
    // An explicit stack keeps one listing per level, so a deep tree cannot exhaust the call stack.
    std::vector<Level> stack;
    auto top = list_directory(root);
    if (!top) {
        walked.ended = fail(top.error());
        return walked;
    }
    stack.push_back(Level{"", std::move(*top), 0});
    while (!stack.empty() && sources <= policy.policy.limits.maximum_files) {
        Level& level = stack.back();
        if (level.next == level.names.size()) {
            stack.pop_back();
            continue;
        }
        const std::string& name = level.names[level.next++];
        std::string relative = level.relative.empty() ? name : level.relative + "/" + name;
        bool subdirectory = false;
        const std::size_t before = walked.found.size();
        walked.ended = walk_entry(root, name, relative, policy, walked.found, subdirectory);
        if (!walked.ended) return walked;
        if (walked.found.size() != before && !walked.found.back().manifest) ++sources;
        if (subdirectory) {
            auto names = list_directory(join(root, relative));
            if (!names) {
                walked.ended = fail(names.error());
                return walked;
            }
            stack.push_back(Level{std::move(relative), std::move(*names), 0});
        }
    }
    return walked;
}

// Git is asked about the history on a thread of its own while the tree is read. Without a thread it is asked
// afterwards.
std::future<HistoryAnswer> ask_history_early(const std::string& root) {
    return parallel::start_on_thread([root] { return ask_history(root); });
}

}  // namespace

Result<void> walk(const std::string& root, const CapturePolicy& policy, FileMap& files, FileMap& manifests) {
    Walked walked = find_files(root, policy);
    std::uint64_t found_bytes = 0;
    for (const FoundFile& found : walked.found) found_bytes += static_cast<std::uint64_t>(found.info.st_size);
    // The files are read on every core, unless they are few bytes; what they hold, or the first fault in the walk's
    // order, is taken in order.
    const parallel::SerialForSmallInput serial(found_bytes <
                                               policy::language_row(policy.registry.language).serial_below_bytes);
    std::vector<std::optional<Result<std::string>>> texts = parallel::ordered_map<std::optional<Result<std::string>>>(
        walked.found, [] { return 0; },
        [](int, const FoundFile& found) { return std::optional<Result<std::string>>(read_found_file(found)); });
    for (std::size_t i = 0; i < texts.size(); ++i) {
        Result<std::string>& text = *texts[i];
        if (!text) return fail(text.error());
        const FoundFile& found = walked.found[i];
        if (found.manifest) {
            manifests[found.relative] = std::move(*text);
            continue;
        }
        if (files.size() >= policy.policy.limits.maximum_files) return fail("maximum_files budget exceeded");
        files[found.relative] = std::move(*text);
    }
    return walked.ended;
}

Result<CapturedInput> working_tree(const std::string& root, const std::string& policy_path,
                                   const PolicyReader& read_policy) {
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(root.c_str(), nullptr), &std::free);
    if (!resolved) return fail("cannot open source root: " + sys::last_os_error());
    std::string resolved_root(resolved.get());
    struct stat info {};
    if (::stat(resolved_root.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return fail("--path must be a source directory");

    auto policy_bytes = sys::read_named_file(policy_path);
    if (!policy_bytes) return fail("cannot read policy: " + policy_bytes.error());
    auto policy_text = text(std::move(*policy_bytes), "policy");
    if (!policy_text) return fail(policy_text.error());
    auto policy = read_policy(*policy_text);
    if (!policy) return fail(policy.error());

    std::future<HistoryAnswer> asked = ask_history_early(resolved_root);
    FileMap files;
    FileMap manifests;
    auto walked = walk(resolved_root, *policy, files, manifests);
    if (!walked) return fail(walked.error());
    if (files.empty())
        return fail("source corpus contains no " + std::string(policy::language_name(policy->registry.language)) +
                    " files");

    History history = history_from(asked.valid() ? asked.get() : ask_history(resolved_root), files);
    CapturedInput captured;
    captured.input.digest = snapshot_digest(files, manifests, history, *policy_text, policy->resolved_selection);
    captured.input.implementations = implementations(files, manifests);
    captured.input.files = std::move(files);
    captured.input.history = std::move(history);
    captured.input.policy = std::move(policy->policy);
    captured.input.mode = WORKING_TREE_MODE;
    captured.registry = std::move(policy->registry);
    return captured;
}

Result<CapturedInput> working_tree(const std::string& root, const std::string& policy_path,
                                   const policy::SelectionOptions& selection) {
    return working_tree(root, policy_path, policy_reader(selection));
}

}  // namespace varkle::input
