#pragma once
// Small readings of syntax nodes shared by the fact extraction's steps. Node texts are read from the
// captured text, which the tree's byte offsets index.

#include <tree_sitter/api.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "portable/extract/kinds.hpp"
#include "report/model/location.hpp"

namespace varkle::portable::extract {

// The node's start: line = row + 1, column = byte column + 1.
report::Location location(const std::string& path, TSNode node);

std::string_view node_text(std::string_view source, TSNode node);
// The text of the node's "name" field, or "<anonymous>".
std::string node_name(TSNode node, std::string_view source, const GrammarKinds& kinds);
// The text with every Unicode white-space character removed.
std::string compact_text(std::string_view text);
// The node itself when it has `role`, else the first named descendant with it, depth first in order.
std::optional<TSNode> first_descendant(TSNode node, std::uint32_t role, const GrammarKinds& kinds);

// Rows as an ordered set, filled in document order: every range added starts at or after the start of the
// previous one, so the set stays a sorted vector that grows at its end.
class RowSet {
public:
    void add(std::uint32_t first, std::uint32_t last);  // inclusive
    std::size_t size() const { return rows_.size(); }
    // The rows of this set that are not in `other`.
    std::size_t count_without(const RowSet& other) const;

private:
    std::vector<std::uint32_t> rows_;
};

// The rows a node touches: from its start row to its end row, the end row only when the node ends after
// column 0 of it; always the start row.
struct NodeRows {
    std::uint32_t first = 0;
    std::uint32_t last = 0;  // inclusive
};
NodeRows node_rows(TSNode node);
void extend_node_rows(TSNode node, RowSet& rows);

}  // namespace varkle::portable::extract
