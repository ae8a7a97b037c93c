#pragma once
// Runs one parsed command and returns the process exit status, or the message of a failure.

#include <string>
#include <vector>

#include "sys/result.hpp"

namespace varkle::cli {

Result<int> run(const std::vector<std::string>& args);

}  // namespace varkle::cli
