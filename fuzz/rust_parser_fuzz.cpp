// Rust sources: the raw lexer, then the parser; a tree it returns must walk and print whole, reaching every node
// once, and every node the printer rewrites must be in it (child lists are linked through the nodes while parsing
// and laid out from the root: a node under two parents, or one left by an abandoned attempt, has no sound list).

#include <cstdlib>
#include <unordered_set>

#include "fuzz_support.hpp"
#include "rust/lexer.hpp"
#include "rust/parser.hpp"
#include "rust/printer.hpp"
#include "rust/walk.hpp"

using namespace varkle;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text_of(data, size);
    (void)rust::lex(text);
    const rust::ParseResult parsed = rust::parse_file(text);
    if (!parsed) return 0;
    const rust::File& file = *parsed.file();
    std::unordered_set<const rust::Node*> reached;
    rust::walk(file.root(), [&](const rust::Node& node, const rust::Node*, rust::Role) {
        if (!reached.insert(&node).second) std::abort();
        (void)file.span(node);
        return rust::Visit::Enter;
    });
    for (const auto& [token, node] : file.rewrites())
        if (!reached.contains(node)) std::abort();
    (void)rust::token_text(file, &file.root());
    return 0;
}
