/*
 * Tests whether a finding lies in an implementation's files by exact binary search over a sorted
 * path list, checking the primary location first and then the related ones.
 */
#include "report/table/membership.hpp"

#include <algorithm>

namespace varkle::report::table {

bool path_in_source_files(std::string_view path, const std::vector<std::string>& source_files) {
    // std::less<> compares the string_view with the stored strings directly, without building a
    // std::string.
    return std::binary_search(source_files.begin(), source_files.end(), path, std::less<>());
}

bool finding_in_source_files(const Finding& finding, const std::vector<std::string>& source_files) {
    if (path_in_source_files(finding.location.path, source_files)) return true;
    return std::any_of(finding.related_locations.begin(), finding.related_locations.end(),
                       [&](const Location& related) { return path_in_source_files(related.path, source_files); });
}

}  // namespace varkle::report::table
