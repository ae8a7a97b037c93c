#pragma once
// The bounded Git history of the scanned root: recent commits with the captured source files they changed.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/git.hpp"
#include "input/input.hpp"

namespace varkle::input {

// Whether Git could find a work tree for `directory`: it names its repository, Git's location variables are set, or
// the directory or one of its ancestors holds a ".git" entry (a repository or a link file). Where it cannot, no Git
// process is started.
bool may_hold_repository(const GitDirectory& directory);

// Never fails: outside a work tree, without git, or on unreadable output or shallow file the history is not
// available; a repository without commits gives an available history without commits. The commits a shallow clone
// was cut at are left out.
History captured_history(const GitDirectory& directory, const FileMap& files);

// What Git tells of the history of `directory`, which needs no captured file: Git can be asked while the files are
// read. No log with an available history means a repository without commits.
struct HistoryAnswer {
    bool available = false;
    std::optional<std::string> log;
    // The commits a shallow clone was cut at, sorted: the repository holds none of their parents, so the log lists each
    // as adding every file it holds.
    std::vector<std::string> boundaries;
};
HistoryAnswer ask_history(const GitDirectory& directory);
// The history that `captured_history` gives for the same answer.
History history_from(const HistoryAnswer& answer, const FileMap& files);

// The history command's output (NUL-separated records) turned into commits that changed captured files, the
// `boundaries` (sorted) left out.
History parse_history(std::string_view output, const FileMap& files, const std::vector<std::string>& boundaries = {});

}  // namespace varkle::input
