#pragma once
// Capture of what is staged in the Git index of the repository that holds the current directory.

#include <optional>
#include <string>

#include "input/capture_policy.hpp"
#include "input/input.hpp"
#include "sys/result.hpp"

namespace varkle::input {

// Where a staged capture's repository lies on disk: the user's copies of the staged files, and the index that Git
// read them from.
struct StagedWorkTree {
    std::string top;    // the top of the work tree, below which the index names its files
    std::string index;  // the index file, absolute (empty: GIT_INDEX_FILE is set empty)
};

struct StagedCapture {
    CapturedInput captured;
    std::optional<std::string> evidence;  // the staged evidence bytes, unchecked; absent without an evidence path
    StagedWorkTree work_tree;
};

// policy_path and evidence_path name index paths relative to the repository's top-level directory. The
// staged policy text is handed to read_policy. Refused when the index changes during the capture.
Result<StagedCapture> staged(const std::string& policy_path, const std::optional<std::string>& evidence_path,
                             const PolicyReader& read_policy);
// The same with the policy read by registry_for_policy and parse_with_selection with the selectors.
Result<StagedCapture> staged(const std::string& policy_path, const std::optional<std::string>& evidence_path,
                             const policy::SelectionOptions& selection);

}  // namespace varkle::input
