#pragma once
// The reference pass: every file that some `mod` declaration names, and from it the root files.

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "report/report.hpp"
#include "scan/parse.hpp"
#include "sys/result.hpp"

namespace varkle::scan {

// Inline modules nested deeper than this in one file are refused (the module walk uses the same limit).
inline constexpr std::size_t MODULE_NESTING_LIMIT = 128;

// Every parsed file named by a `mod` declaration, from each file's references (taken beside its parse). Each
// file whose declarations fail gets one "{path}: {error}" error (its first failure); the files found before it
// stay in the set.
std::set<std::string> referenced_sources(const Parsed& parsed, report::Report& report);

// Adds the file of every `mod name;` of the outline's module at index `module`, entering inline modules, to
// `found`.
Result<void> references(const FileOutline& outline, std::size_t module, std::set<std::string>& found);

// The parsed files that no `mod` declaration names, in ascending order.
std::vector<std::string> root_sources(const Parsed& parsed, const std::set<std::string>& referenced);

}  // namespace varkle::scan
