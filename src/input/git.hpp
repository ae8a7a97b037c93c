#pragma once
// Every access to Git goes through the git program, run as a child process without a shell.

#include <string>
#include <string_view>
#include <vector>

#include "sys/process.hpp"
#include "sys/result.hpp"

namespace varkle::input {

// Starts "git --no-replace-objects ARGUMENTS..." in the directory, found on PATH, with the environment
// inherited but no object ever fetched from a remote, `input` as standard input (empty unless given) and both
// outputs captured. Fails only when git cannot be started, with the OS error text.
Result<sys::ProcessResult> start_git(const std::string& directory, const std::vector<std::string>& arguments,
                                     std::string_view input = {});

// The standard output of a successful git command, or "cannot run Git: " + error text, or
// "Git {subcommand} failed" (the first argument) when it does not exit with 0.
Result<std::string> git(const std::string& directory, const std::vector<std::string>& arguments,
                        std::string_view input = {});

}  // namespace varkle::input
