#pragma once
// Whether a finding belongs to an implementation: one of its locations lies in the implementation's files.

#include <string>
#include <string_view>
#include <vector>

#include "report/model/finding.hpp"

namespace varkle::report::table {

// `source_files` is sorted by bytes, so membership is a binary search by exact comparison.
bool path_in_source_files(std::string_view path, const std::vector<std::string>& source_files);

// The primary location's path or any related location's path is in the list.
bool finding_in_source_files(const Finding& finding, const std::vector<std::string>& source_files);

}  // namespace varkle::report::table
