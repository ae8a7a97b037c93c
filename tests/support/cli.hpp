#pragma once
// Runs the built varkle binary and captures what it prints.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "sys/process.hpp"

namespace varkle::testing {

struct CliRun {
    int status = 0;
    std::string out;
    std::string err;
};

struct CliOptions {
    std::optional<std::string> directory;
    std::map<std::string, std::string> environment;
};

CliRun run_varkle(const std::vector<std::string>& args, const CliOptions& options = {});

// Runs varkle through `/bin/sh -c script`, in which "$0" is varkle and "$@" the arguments: for a redirection or a
// limit that the shell sets up, as in `exec "$0" "$@" >/dev/full`.
CliRun run_varkle_in_shell(const std::string& script, const std::vector<std::string>& args);

// A fresh temporary directory, removed with its contents when the object goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    // Writes a file below the directory, creating parent directories; returns its full path.
    std::string write(const std::string& relative, const std::string& bytes) const;

private:
    std::string path_;
};

// Makes `directory` a Git work tree without commits, so a check of it has (empty) history; Git runs without
// global or system configuration.
void init_git_work_tree(const std::string& directory);

std::string read_text(const std::string& path);
// The names of the entries of a folder.
std::set<std::string> folder_names(const std::string& folder);
std::string source_path(const std::string& relative);  // a path inside the source tree

}  // namespace varkle::testing
