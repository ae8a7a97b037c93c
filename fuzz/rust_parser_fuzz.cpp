// Rust sources: the raw lexer, then the parser; a tree it returns must walk and print whole, reaching every node
// once, and every node the printer rewrites must be in it (child lists are linked through the nodes while parsing
// and laid out from the root: a node under two parents, or one left by an abandoned attempt, has no sound list).
// Arrays of two or more plain literals are kept compact here, so that every input reaches that path: the walk hands
// their elements over as nodes made for the visit, which must be the nodes the lists make when read as arrays.
// The text is also parsed a top-level item at a time, which must give the same error or the same top-level nodes.

#include <cstdlib>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "fuzz_support.hpp"
#include "rust/lexer.hpp"
#include "rust/parser.hpp"
#include "rust/printer.hpp"
#include "rust/walk.hpp"

using namespace varkle;

namespace {

std::string top_level(const rust::File& file) {
    std::string out;
    for (const rust::Child& child : file.root().children) {
        out += rust::kind_name(child.node->kind);
        out += ' ' + std::to_string(child.node->first) + '-' + std::to_string(child.node->last) + ' ';
        out += rust::token_text(file, child.node) + '\n';
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool compact_from_two = (rust::set_compact_literal_threshold(2), rust::set_part_tokens(1), true);
    (void)compact_from_two;
    const std::string_view text = fuzz::text_of(data, size);
    (void)rust::lex(text);
    const rust::ParseResult parsed = rust::parse_file(text);
    std::string parts;
    const std::optional<rust::ParseError> error =
        rust::parse_file_in_parts(text, UINT64_MAX, [&](const rust::File& part) { parts += top_level(part); });
    if (parsed.ok() == error.has_value()) std::abort();
    if (!parsed) {
        const rust::ParseError& whole = parsed.error();
        if (error->message != whole.message || error->position.line != whole.position.line ||
            error->position.column != whole.position.column)
            std::abort();
        return 0;
    }
    const rust::File& file = *parsed.file();
    if (parts != top_level(file)) std::abort();
    // Pre-order through the child lists (which makes compact elements), then the walk must visit the same.
    std::unordered_set<const rust::Node*> reached;
    std::vector<const rust::Node*> order;
    std::vector<const rust::Node*> stack{&file.root()};
    while (!stack.empty()) {
        const rust::Node* node = stack.back();
        stack.pop_back();
        if (!reached.insert(node).second) std::abort();
        order.push_back(node);
        for (auto it = node->children.rbegin(); it != node->children.rend(); ++it) stack.push_back(it->node);
    }
    std::size_t visited = 0;
    rust::walk(file.root(), [&](const rust::Node& node, const rust::Node*, rust::Role role) {
        if (visited == order.size()) std::abort();
        const rust::Node& laid = *order[visited++];
        if (laid.kind != node.kind || laid.role != role || laid.flags != node.flags || laid.first != node.first ||
            laid.last != node.last || laid.name != node.name || laid.token != node.token ||
            laid.op_length != node.op_length || laid.children.size() != node.children.size())
            std::abort();
        (void)file.span(node);
        return rust::Visit::Enter;
    });
    if (visited != order.size()) std::abort();
    for (const auto& [token, node] : file.rewrites())
        if (!reached.contains(node)) std::abort();
    (void)rust::token_text(file, &file.root());
    return 0;
}
