// Rust sources: the raw lexer, then the parser; a tree it returns must walk and print whole, reaching every node
// once, and every node the printer rewrites must be in it (child lists are linked through the nodes while parsing
// and laid out from the root: a node under two parents, or one left by an abandoned attempt, has no sound list).
// Arrays of two or more plain literals are kept compact here, so that every input reaches that path: the walk hands
// their elements over as nodes made for the visit, which must be the nodes the list makes when read as an array.

#include <cstdlib>
#include <unordered_set>

#include "fuzz_support.hpp"
#include "rust/lexer.hpp"
#include "rust/parser.hpp"
#include "rust/printer.hpp"
#include "rust/walk.hpp"

using namespace varkle;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool compact_from_two = (rust::set_compact_literal_threshold(2), true);
    (void)compact_from_two;
    const std::string_view text = fuzz::text_of(data, size);
    (void)rust::lex(text);
    const rust::ParseResult parsed = rust::parse_file(text);
    if (!parsed) return 0;
    const rust::File& file = *parsed.file();
    std::unordered_set<const rust::Node*> reached;
    rust::walk(file.root(), [&](const rust::Node& node, const rust::Node* parent, rust::Role role) {
        const rust::CompactRun* run = parent != nullptr ? parent->children.compact_run() : nullptr;
        if (run != nullptr && role == rust::Role::Elem) {
            const rust::Node& made = *parent->children[run->leading_count + (node.first - run->first_token) / 2].node;
            if (made.kind != node.kind || made.first != node.first || made.last != node.last ||
                made.token != node.token || made.role != node.role || !made.children.empty())
                std::abort();
            return rust::Visit::Enter;
        }
        if (!reached.insert(&node).second) std::abort();
        (void)file.span(node);
        return rust::Visit::Enter;
    });
    for (const auto& [token, node] : file.rewrites())
        if (!reached.contains(node)) std::abort();
    (void)rust::token_text(file, &file.root());
    return 0;
}
