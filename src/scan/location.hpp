#pragma once
// Report positions and token text of Rust syntax, the two ways the Rust scan turns parser output into text.

#include <string>

#include "report/model/location.hpp"
#include "rust/syntax.hpp"
#include "scan/node_ref.hpp"

namespace varkle::scan {

// The report location of a span's start: its line and its character column counted from 1.
report::Location location(const std::string& path, const rust::Span& span);

// The token text of a node ("Vec < String >"); the empty text for an absent node.
std::string syntax(const rust::File& file, const rust::Node* node);
std::string syntax(NodeRef node);

}  // namespace varkle::scan
