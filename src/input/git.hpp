#pragma once
// Every access to Git goes through the git program, run as a child process without a shell.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sys/process.hpp"
#include "sys/result.hpp"

namespace varkle::input {

// The variables that name Git's repository outright, in place of the search up from where it starts.
inline constexpr std::array<const char*, 3> kGitLocationVariables{"GIT_DIR", "GIT_WORK_TREE", "GIT_COMMON_DIR"};

// A repository as Git found it once: its git directory and the top of its work tree, both absolute, and the index
// that GIT_INDEX_FILE names, absolute too. Git given them looks for no repository of its own, so every command of a
// capture reads this one, even where the work tree lies inside another repository or was found through a relative
// GIT_DIR.
struct GitRepository {
    std::string git_directory;
    std::string work_tree;
    std::optional<std::string> index_file;  // none where GIT_INDEX_FILE is not set: the git directory's own
};

// Where Git runs: a directory named by its path, or one the caller holds open, which Git enters through the
// descriptor, so that a link swapped into its path since it was opened cannot lead Git elsewhere; or the top of a
// repository's work tree, with that repository named to Git.
struct GitDirectory {
    GitDirectory(std::string path) : path(std::move(path)) {}  // NOLINT: a path names the directory as before
    static GitDirectory held(int descriptor) {
        GitDirectory directory("");
        directory.descriptor = descriptor;
        return directory;
    }
    static GitDirectory top_of(GitRepository repository) {
        GitDirectory directory(repository.work_tree);
        directory.repository = std::move(repository);
        return directory;
    }

    std::string path;     // when no descriptor is held
    int descriptor = -1;  // the caller's, open while Git runs
    std::optional<GitRepository> repository;  // when set, Git reads it and finds none itself
};

// Starts "git --no-replace-objects ARGUMENTS..." in the directory, found on PATH, with the environment
// inherited (GIT_DIR, GIT_WORK_TREE and GIT_INDEX_FILE replaced by the directory's repository, when it names one;
// a relative GIT_DIR, GIT_WORK_TREE or GIT_COMMON_DIR made absolute against the current folder) but no object
// ever fetched from a remote, `input` as standard input (empty unless given) and both outputs captured. Fails
// only when git cannot be started, or the current folder is unknown where a relative location needs it, with the
// OS error text.
Result<sys::ProcessResult> start_git(const GitDirectory& directory, const std::vector<std::string>& arguments,
                                     std::string_view input = {});

// The standard output of a successful git command, or "cannot run Git: " + error text, or
// "Git {subcommand} failed" (the first argument) when it does not exit with 0.
Result<std::string> git(const GitDirectory& directory, const std::vector<std::string>& arguments,
                        std::string_view input = {});

}  // namespace varkle::input
