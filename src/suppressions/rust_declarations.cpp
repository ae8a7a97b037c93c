#include "suppressions/rust_declarations.hpp"

#include <string_view>
#include <utility>

#include "rust/parser.hpp"
#include "rust/walk.hpp"

namespace varkle::suppressions {

namespace {

bool is_recorded_kind(rust::Kind kind) {
    switch (kind) {
        case rust::Kind::ItemFn:
        case rust::Kind::ItemStruct:
        case rust::Kind::ItemEnum:
        case rust::Kind::ItemTrait:
        case rust::Kind::ItemType:
            return true;
        default:
            return false;
    }
}

// The token after the item's outer attributes and visibility, where its own tokens begin.
std::uint32_t after_prefix(const rust::Node& item) {
    std::uint32_t at = item.first;
    for (const rust::Child& child : item.children) {
        bool outer_attribute = child.node->role == rust::Role::Attr && !child.node->has(rust::flag::Inner);
        if ((outer_attribute || child.node->role == rust::Role::Vis) && child.node->last > at) at = child.node->last;
    }
    return at;
}

// Functions start at the first token of their signature (`const`, `async`, `unsafe`, `extern` or `fn`);
// the other kinds at their keyword. Visibility, `default` and attributes lie before the start.
std::uint32_t start_token(const rust::File& file, const rust::Node& item) {
    if (item.kind == rust::Kind::ItemFn) {
        if (const rust::Node* sig = item.child(rust::Role::Sig)) return sig->first;
    }
    std::string_view keyword = item.kind == rust::Kind::ItemStruct ? "struct"
                               : item.kind == rust::Kind::ItemEnum ? "enum"
                               : item.kind == rust::Kind::ItemTrait ? "trait"
                               : item.kind == rust::Kind::ItemType ? "type"
                                                                     : "fn";
    for (std::uint32_t i = after_prefix(item); i < item.last; ++i) {
        if (file.tokens()[i].kind == rust::TokenKind::Ident && file.token_text(i) == keyword) return i;
    }
    return item.first;
}

void add_attribute_lines(const rust::File& file, const rust::Node& holder, std::set<std::uint64_t>& skip_lines) {
    for (const rust::Node* attribute : holder.all(rust::Role::Attr)) {
        rust::Span span = file.span(*attribute);
        for (std::uint64_t line = span.start.line; line <= span.end.line; ++line) skip_lines.insert(line);
    }
}

void record_declaration(const rust::File& file, const rust::Node& item, std::vector<DeclarationSpan>& spans,
                        std::set<std::uint64_t>& skip_lines) {
    rust::Position start = file.token_span(start_token(file, item)).start;
    rust::Position end = file.span(item).end;
    spans.push_back({start.line, std::uint64_t{start.column} + 1, end.line, std::uint64_t{end.column} + 1});
    // Outer attributes and doc comments before the item, and inner ones at the top of its body.
    add_attribute_lines(file, item, skip_lines);
    if (item.kind == rust::Kind::ItemFn) {
        if (const rust::Node* body = item.child(rust::Role::Body)) add_attribute_lines(file, *body, skip_lines);
    }
}

}  // namespace

void collect_rust_declarations(std::string_view text, std::vector<DeclarationSpan>& spans,
                               std::set<std::uint64_t>& skip_lines) {
    // Read a part of the tree at a time; a file that does not parse declares nothing, so what its parts gave
    // is dropped.
    std::vector<DeclarationSpan> found_spans;
    std::set<std::uint64_t> found_lines;
    const auto read = [&](const rust::File& file) {
        // Pre-order in source order; the parent tells associated and foreign items apart.
        rust::walk(file.root(), [&](const rust::Node& node, const rust::Node* parent_node, rust::Role) {
            const rust::Kind parent = parent_node == nullptr ? rust::Kind::File : parent_node->kind;
            bool foreign = parent == rust::Kind::ItemForeignMod;
            bool associated_type = node.kind == rust::Kind::ItemType &&
                                   (parent == rust::Kind::ItemImpl || parent == rust::Kind::ItemTrait);
            if (is_recorded_kind(node.kind) && !foreign && !associated_type) {
                record_declaration(file, node, found_spans, found_lines);
            }
            return rust::Visit::Enter;
        });
    };
    if (rust::parse_file_in_parts(text, rust::tree_memory_limit(), read)) return;
    spans.insert(spans.end(), found_spans.begin(), found_spans.end());
    skip_lines.merge(found_lines);
}

}  // namespace varkle::suppressions
