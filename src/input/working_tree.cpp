#include "input/working_tree.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>

#include <algorithm>
#include <cstdint>
#include <future>
#include <iterator>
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
#include "sys/folder_path.hpp"
#include "sys/open_file_limit.hpp"
#include "sys/os_error.hpp"
#include "sys/paths.hpp"
#include "sys/relative_files.hpp"
#include "text/utf8.hpp"

namespace varkle::input {
namespace {

struct DirectoryCloser {
    void operator()(DIR* directory) const { ::closedir(directory); }
};

// The whole listing of one open directory, sorted by the bytes of the names. The listing reads through a
// descriptor of its own, so `directory` stays open for the entries.
Result<std::vector<std::string>> list_directory(int directory) {
    const int own = ::fcntl(directory, F_DUPFD_CLOEXEC, 0);
    if (own < 0) return fail("cannot enumerate source directory: " + sys::last_os_error());
    std::unique_ptr<DIR, DirectoryCloser> listing(::fdopendir(own));
    if (!listing) {
        const std::string error = sys::last_os_error();
        ::close(own);
        return fail("cannot enumerate source directory: " + error);
    }
    std::vector<std::string> names;
    for (;;) {
        errno = 0;
        dirent* entry = ::readdir(listing.get());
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

// Links are never followed, so nothing outside the tree is ever read: one named like a source file or manifest
// is refused, any other skipped.
Result<void> reject_symlink(const std::string& relative, bool source, bool manifest) {
    if (source) return fail("symlink in source corpus: " + relative);
    if (manifest) return fail("symlink runtime manifest: " + relative);
    return {};
}

// Opens the file through `below`, which the files are taken through in the walk's order.
Result<sys::Descriptor> open_found_file(sys::FilesBelow& below, const FoundFile& found) {
    const std::string& name = found.relative;
    if (!text::valid_utf8(name)) return fail("source path is not UTF-8");
    if (name.find('\\') != std::string::npos)
        return fail("backslash source paths are not supported in the portable corpus");
    // A FIFO, socket or device named like a source file must not block the capture or be read without end.
    if (!S_ISREG(found.info.st_mode)) return fail("cannot read " + name + ": not a regular file");
    // Opened below the walk's root through no link, so that a file or folder swapped for one since the walk
    // cannot redirect the read.
    int error = 0;
    sys::Descriptor file = below.open(name, error);
    if (!file.valid()) {
        if (error == ELOOP) return fail(reject_symlink(name, !found.manifest, found.manifest).error());
        return fail("cannot read " + name + ": " + sys::os_error(error));
    }
    return file;
}

Result<std::string> read_opened_found_file(const Result<sys::Descriptor>& file, const FoundFile& found) {
    if (!file) return fail(file.error());
    auto bytes = sys::read_opened_file(file->get());
    if (!bytes) return fail("cannot read " + found.relative + ": " + bytes.error());
    return text(std::move(*bytes), found.relative);
}

// One entry of the listing of the current folder of `folders`: a source file or manifest is added to `found`; a
// directory is entered, to be walked next.
Result<void> walk_entry(sys::FolderPath& folders, const std::string& name, const std::string& relative,
                        const CapturePolicy& policy, std::vector<FoundFile>& found, bool& entered) {
    // A listed name is one component; anything else could lead outside the root.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        return fail("source path escapes root");
    // The folders above were entered, so none of them is excluded: the name alone decides, at a cost that does
    // not grow with the depth.
    if (excluded(name, policy.policy.exclude_directories)) return {};
    int error = 0;
    const int directory = folders.current(error);
    if (directory < 0) return fail("cannot enumerate source directory: " + sys::os_error(error));
    struct stat info {};
    if (::fstatat(directory, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return fail("cannot inspect source entry: " + sys::last_os_error());
    bool source = source_file(relative, policy.registry.language);
    bool manifest = runtime_manifest(relative).has_value();
    if (S_ISLNK(info.st_mode)) return reject_symlink(relative, source, manifest);
    if (S_ISDIR(info.st_mode)) {
        entered = folders.enter(name, error);
        if (entered) return {};
        // Swapped for a link since it was inspected: treated as the link it now is.
        if (error == ELOOP) return reject_symlink(relative, source, manifest);
        return fail("cannot enumerate source directory: " + sys::os_error(error));
    }
    if (!source && !manifest) return {};
    found.push_back(FoundFile{relative, info, !source});
    return {};
}

struct Level {
    std::vector<std::string> names;
    std::size_t next = 0;
};

// The descriptors a capture holds at once, out of the process's limit on open files: the folders kept open on the
// path the walk or the read is in, and the files read together. The larger part is left to everything else (the
// standard streams, Git's pipes, the outputs).
struct DescriptorShares {
    std::size_t folders;
    std::size_t files;
};

DescriptorShares descriptor_shares() {
    const std::size_t limit = sys::open_file_limit();
    return {std::clamp<std::size_t>(limit / 8, 1, 64), std::clamp<std::size_t>(limit / 4, 1, 256)};
}

// Git is asked about the history on a thread of its own while the tree is read, in the root through a descriptor of
// its own. Without a thread it is asked afterwards.
std::future<HistoryAnswer> ask_history_early(int root) {
    sys::Descriptor held(::fcntl(root, F_DUPFD_CLOEXEC, 0));
    if (!held.valid()) return {};
    return parallel::start_on_thread([held = std::move(held)] { return ask_history(GitDirectory::held(held.get())); });
}

}  // namespace

WalkedTree find_files(int root, const CapturePolicy& policy) {
    WalkedTree walked;
    auto top = list_directory(root);
    if (!top) {
        walked.ended = fail(top.error());
        return walked;
    }
    std::uint64_t sources = 0;
    // The folders of the walk's path, a bounded number of them open however deep it goes.
    sys::FolderPath folders(root, descriptor_shares().folders);
    std::string relative;
    // An explicit stack keeps one listing per level, so a deep tree cannot exhaust the call stack.
    std::vector<Level> stack;
    stack.push_back(Level{std::move(*top), 0});
    while (!stack.empty() && sources <= policy.policy.limits.maximum_files) {
        Level& level = stack.back();
        if (level.next == level.names.size()) {
            stack.pop_back();
            folders.leave();
            continue;
        }
        const std::string& name = level.names[level.next++];
        relative.assign(folders.path());
        if (!relative.empty()) relative += '/';
        relative += name;
        bool entered = false;
        const std::size_t before = walked.found.size();
        walked.ended = walk_entry(folders, name, relative, policy, walked.found, entered);
        if (!walked.ended) return walked;
        if (walked.found.size() != before && !walked.found.back().manifest) ++sources;
        if (!entered) continue;
        int error = 0;
        auto names = list_directory(folders.current(error));  // open: just entered
        if (!names) {
            walked.ended = fail(names.error());
            return walked;
        }
        stack.push_back(Level{std::move(*names), 0});
    }
    return walked;
}

Result<void> read_found_files(int root, const WalkedTree& walked, const CapturePolicy& policy, FileMap& files,
                              FileMap& manifests) {
    std::uint64_t found_bytes = 0;
    for (const FoundFile& found : walked.found) found_bytes += static_cast<std::uint64_t>(found.info.st_size);
    // The files are read on every core, unless they are few bytes; what they hold, or the first fault in the walk's
    // order, is taken in order.
    const parallel::SerialForSmallInput serial(found_bytes <
                                               policy::language_row(policy.registry.language).serial_below_bytes);
    // Opened in the walk's order on this thread, through folders kept open from one file to the next, and read
    // on every core a batch at a time, so that no more descriptors are open than the batch and the folders kept.
    const DescriptorShares shares = descriptor_shares();
    const std::size_t batch = shares.files;
    sys::FilesBelow below(root, shares.folders);
    std::vector<std::optional<Result<std::string>>> texts;
    texts.reserve(walked.found.size());
    std::vector<Result<sys::Descriptor>> opened;
    for (std::size_t first = 0; first < walked.found.size(); first += batch) {
        const std::size_t count = std::min(batch, walked.found.size() - first);
        opened.clear();
        for (std::size_t i = first; i < first + count; ++i) opened.push_back(open_found_file(below, walked.found[i]));
        std::vector<std::optional<Result<std::string>>> read =
            parallel::ordered_map<std::optional<Result<std::string>>>(
                parallel::Positions{count}, [] { return 0; },
                [&](int, std::size_t i) {
                    return std::optional<Result<std::string>>(
                        read_opened_found_file(opened[i], walked.found[first + i]));
                });
        std::move(read.begin(), read.end(), std::back_inserter(texts));
    }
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

Result<void> walk(int root, const CapturePolicy& policy, FileMap& files, FileMap& manifests) {
    return read_found_files(root, find_files(root, policy), policy, files, manifests);
}

Result<sys::Descriptor> open_root(const std::string& root) {
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(root.c_str(), nullptr), &std::free);
    if (!resolved) return fail("cannot open source root: " + sys::last_os_error());
    // The resolved path can be longer than the system takes (a current folder deeper than that): it cannot be opened.
    struct stat info {};
    if (::stat(resolved.get(), &info) != 0) return fail("cannot open source root: " + sys::last_os_error());
    if (!S_ISDIR(info.st_mode)) return fail("--path must be a source directory");
    // The resolved path holds no link: one met now was swapped in since, and is not followed.
    int error = 0;
    sys::Descriptor opened = sys::open_directory_path(sys::path_components(resolved.get()), error);
    if (!opened.valid()) return fail("cannot enumerate source directory: " + sys::os_error(error));
    return opened;
}

Result<CapturedInput> working_tree(const std::string& root, const std::string& policy_path,
                                   const PolicyReader& read_policy) {
    auto opened = open_root(root);
    if (!opened) return fail(opened.error());
    const sys::Descriptor resolved_root = std::move(*opened);

    auto policy_bytes = sys::read_named_file(policy_path);
    if (!policy_bytes) return fail("cannot read policy: " + policy_bytes.error());
    auto policy_text = text(std::move(*policy_bytes), "policy");
    if (!policy_text) return fail(policy_text.error());
    auto policy = read_policy(*policy_text);
    if (!policy) return fail(policy.error());

    std::future<HistoryAnswer> asked = ask_history_early(resolved_root.get());
    FileMap files;
    FileMap manifests;
    WalkedTree walked = find_files(resolved_root.get(), *policy);
    if (auto read = read_found_files(resolved_root.get(), walked, *policy, files, manifests); !read)
        return fail(read.error());
    if (files.empty())
        return fail("source corpus contains no " + std::string(policy::language_name(policy->registry.language)) +
                    " files");

    History history =
        history_from(asked.valid() ? asked.get() : ask_history(GitDirectory::held(resolved_root.get())), files);
    CapturedInput captured;
    captured.input.digest = snapshot_digest(files, manifests, history, *policy_text, policy->resolved_selection);
    captured.input.implementations = implementations(files, manifests);
    captured.input.files = std::move(files);
    captured.input.history = std::move(history);
    captured.input.policy = std::move(policy->policy);
    captured.input.mode = WORKING_TREE_MODE;
    captured.registry = std::move(policy->registry);
    // The walk's own status of each file: it costs nothing more.
    captured.read_files.reserve(walked.found.size());
    for (FoundFile& found : walked.found)
        captured.read_files.push_back(
            ReadFile{std::move(found.relative), found.manifest, sys::identity_of(found.info)});
    return captured;
}

Result<CapturedInput> working_tree(const std::string& root, const std::string& policy_path,
                                   const policy::SelectionOptions& selection) {
    return working_tree(root, policy_path, policy_reader(selection));
}

}  // namespace varkle::input
