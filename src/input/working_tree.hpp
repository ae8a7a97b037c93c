#pragma once
// Capture of a directory tree given with --path.

#include <string>

#include "input/capture_policy.hpp"
#include "input/input.hpp"
#include "sys/result.hpp"

namespace varkle::input {

// Resolves the root, reads the policy file (relative to the current directory or absolute) and hands its
// text to read_policy, walks the tree, reads the history and computes the digest and implementations.
Result<CapturedInput> working_tree(const std::string& root, const std::string& policy_path,
                                   const PolicyReader& read_policy);
// The same with the policy read by registry_for_policy and parse_with_selection with the selectors.
Result<CapturedInput> working_tree(const std::string& root, const std::string& policy_path,
                                   const policy::SelectionOptions& selection);

// Fills files (source files of the registry's language) and manifests (runtime manifests) from the tree
// below the resolved root, in the walk's order: entries sorted by name bytes, each subdirectory depth first.
Result<void> walk(const std::string& root, const CapturePolicy& policy, FileMap& files, FileMap& manifests);

}  // namespace varkle::input
