/*
 * Turns parser spans and nodes into report locations and token text.
 */
#include "scan/location.hpp"

#include "rust/printer.hpp"

namespace varkle::scan {

report::Location location(const std::string& path, const rust::Span& span) {
    // A span column of 0 becomes 1; the sum is taken in 64 bits.
    return report::Location{path, span.start.line, std::uint64_t{span.start.column} + 1};
}

std::string syntax(const rust::File& file, const rust::Node* node) { return rust::token_text(file, node); }

std::string syntax(NodeRef node) {
    if (node.file == nullptr || node.node == nullptr) return {};
    return rust::token_text(*node.file, node.node);
}

}  // namespace varkle::scan
