#pragma once
// Capture of a directory tree given with --path.

#include <sys/stat.h>

#include <string>
#include <vector>

#include "input/capture_policy.hpp"
#include "input/input.hpp"
#include "sys/descriptor.hpp"
#include "sys/result.hpp"

namespace varkle::input {

// Resolves the root, reads the policy file (relative to the current directory or absolute) and hands its
// text to read_policy, walks the tree, reads the history and computes the digest and implementations.
Result<CapturedInput> working_tree(const std::string& root, const std::string& policy_path,
                                   const PolicyReader& read_policy);
// The same with the policy read by registry_for_policy and parse_with_selection with the selectors.
Result<CapturedInput> working_tree(const std::string& root, const std::string& policy_path,
                                   const policy::SelectionOptions& selection);

// The root given with --path, resolved to its canonical path and opened from "/" one folder at a time through no
// link: a folder swapped for a link since the resolution fails the open as an unreadable root does, and from then
// on the capture, Git included, goes through this descriptor alone.
Result<sys::Descriptor> open_root(const std::string& root);

// A file the walk found, to be read once the walk is over.
struct FoundFile {
    std::string relative;
    struct stat info {};  // the entry's own status, as the walk saw it
    bool manifest = false;
};

// What the walk found: the files in the walk's order, and the fault that ended the walk early, if any. The walk
// also ends once it has found one source file more than the budget allows: capture fails at that file at the latest.
struct WalkedTree {
    std::vector<FoundFile> found;
    Result<void> ended;
};

// Walks the tree below the opened root through descriptors of its directories, never following a link.
WalkedTree find_files(int root, const CapturePolicy& policy);

// Reads the files the walk found below the same root, through no link, into files and manifests; the first fault in
// the walk's order, the walk's own included, is the result.
Result<void> read_found_files(int root, const WalkedTree& walked, const CapturePolicy& policy, FileMap& files,
                              FileMap& manifests);

// Fills files (source files of the registry's language) and manifests (runtime manifests) from the tree
// below the opened root, in the walk's order: entries sorted by name bytes, each subdirectory depth first.
Result<void> walk(int root, const CapturePolicy& policy, FileMap& files, FileMap& manifests);

}  // namespace varkle::input
