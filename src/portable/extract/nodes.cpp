/*
 * Helpers that read the position, text, name and rows of syntax nodes. Text readers clamp tree
 * offsets to the captured text, and first_descendant searches in document order. RowSet, node_rows
 * and extend_node_rows gather the rows a walk's nodes touch, so count_without can count the rows
 * of one set that are missing from another.
 */
#include "portable/extract/nodes.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>

namespace varkle::portable::extract {

report::Location location(const std::string& path, TSNode node) {
    const TSPoint start = ts_node_start_point(node);
    return report::Location{path, std::uint64_t{start.row} + 1, std::uint64_t{start.column} + 1};
}

std::string_view node_text(std::string_view source, TSNode node) {
    // Offsets are clamped to the text, so a node past its end reads as empty and a node that
    // straddles it is cut short, without any exception.
    const std::size_t start = std::min<std::size_t>(ts_node_start_byte(node), source.size());
    const std::size_t end = std::clamp<std::size_t>(ts_node_end_byte(node), start, source.size());
    return source.substr(start, end - start);
}

std::string node_name(TSNode node, std::string_view source, const GrammarKinds& kinds) {
    const TSNode name = ts_node_child_by_field_id(node, kinds.fields().name);
    if (ts_node_is_null(name)) return "<anonymous>";
    return std::string(node_text(source, name));
}

std::string compact_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t index = 0;
    while (index < length) {
        const std::int32_t start = index;
        UChar32 c = 0;
        // U8_NEXT moves index past one code point. A malformed sequence gives a negative c, and
        // its bytes are copied unchanged. For example, "x : int" becomes "x:int".
        U8_NEXT(bytes, index, length, c);
        if (c >= 0 && u_isUWhiteSpace(c)) continue;
        out.append(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(index - start)));
    }
    return out;
}

std::optional<TSNode> first_descendant(TSNode node, std::uint32_t role, const GrammarKinds& kinds) {
    // Depth first over named children, with an explicit stack of (node, next child) pairs.
    std::vector<std::pair<TSNode, std::uint32_t>> stack{{node, 0}};
    // The root is tested before the loop, and each child is tested when first reached, before its
    // own children, so the result is the first match in preorder.
    if (kinds.has(node, role)) return node;
    while (!stack.empty()) {
        auto& [current, next] = stack.back();
        if (next >= ts_node_named_child_count(current)) {
            stack.pop_back();
            continue;
        }
        const TSNode child = ts_node_named_child(current, next++);
        if (kinds.has(child, role)) return child;
        stack.emplace_back(child, 0);
    }
    return std::nullopt;
}

void RowSet::add(std::uint32_t first, std::uint32_t last) {
    // Rows up to the last stored one are skipped: with {3,4,5} stored, add(4, 7) appends only 6
    // and 7.
    if (!rows_.empty()) first = std::max(first, rows_.back() + 1);
    // `row >= first` stops the loop when ++row wraps past the largest value, as happens when last
    // is UINT32_MAX.
    for (std::uint32_t row = first; row <= last && row >= first; ++row) rows_.push_back(row);
}

std::size_t RowSet::count_without(const RowSet& other) const {
    std::size_t count = 0;
    auto it = other.rows_.begin();
    for (std::uint32_t row : rows_) {
        // Both vectors are sorted, so each search resumes from the previous position and the whole
        // scan is one merge pass: {2,3,4} without {3,9} counts 2.
        it = std::lower_bound(it, other.rows_.end(), row);
        if (it == other.rows_.end() || *it != row) ++count;
    }
    return count;
}

NodeRows node_rows(TSNode node) {
    const TSPoint start = ts_node_start_point(node);
    const TSPoint end = ts_node_end_point(node);
    // A node that ends at (5, 0) stops before row 5, so last is 4. An end of (0, 0) gives 0
    // instead of wrapping below zero.
    std::uint32_t last = end.column > 0 ? end.row : end.row - (end.row > 0 ? 1 : 0);
    // A zero-width node at column 0, from (5, 0) to (5, 0), would give last 4, so last is raised
    // to the start row.
    if (last < start.row) last = start.row;
    return NodeRows{start.row, last};
}

void extend_node_rows(TSNode node, RowSet& rows) {
    const NodeRows touched = node_rows(node);
    rows.add(touched.first, touched.last);
}

}  // namespace varkle::portable::extract
