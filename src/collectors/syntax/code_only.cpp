#include "collectors/syntax/code_only.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "collectors/syntax/collector_parse.hpp"
#include "collectors/syntax/mask.hpp"
#include "policy/language.hpp"
#include "treesitter/language.hpp"
#include "typescript_compat/import_type_arguments.hpp"

namespace varkle::collectors::syntax {
namespace {

// The source extension of the path in any language's row, or null.
const policy::SourceExtension* extension_of(std::string_view path) {
    for (policy::Language language : {policy::Language::Rust, policy::Language::Python, policy::Language::TypeScript})
        if (const policy::SourceExtension* found = policy::source_extension(language, path)) return found;
    return nullptr;
}

bool typescript_grammar(treesitter::Grammar grammar) {
    return grammar == treesitter::Grammar::TypeScript || grammar == treesitter::Grammar::Tsx;
}

bool entirely_non_code_node(std::string_view kind) {
    return kind == "comment" || kind == "regex" || kind == "import_statement" || kind == "import_from_statement";
}

// Also the TypeScript keyword `string` of a type annotation, whose kind is "string" as well.
bool string_node(std::string_view kind) { return kind.find("string") != std::string_view::npos; }

bool interpolation_node(std::string_view kind) { return kind == "interpolation" || kind == "template_substitution"; }

// What to do with a node taken from the work list: mask what is not code below it, or look below it for
// interpolations to restore (inside a string already masked).
enum class Task { MaskNonCode, RestoreInterpolations };

// Children of `node`, in order, for the work list (a cursor keeps this linear in the number of children).
void push_children(TSNode node, Task task, std::vector<std::pair<TSNode, Task>>& work) {
    TSTreeCursor cursor = ts_tree_cursor_new(node);
    std::size_t first = work.size();
    if (ts_tree_cursor_goto_first_child(&cursor)) {
        do work.emplace_back(ts_tree_cursor_current_node(&cursor), task);
        while (ts_tree_cursor_goto_next_sibling(&cursor));
    }
    ts_tree_cursor_delete(&cursor);
    std::reverse(work.begin() + static_cast<std::ptrdiff_t>(first), work.end());  // taken from the back
}

// One work list instead of recursion, so deeply nested input cannot exhaust the stack. A node is handled
// before its descendants, which is all the order the nested mask and restore steps need.
void mask_non_code_nodes(std::string& buffer, std::string_view text, TSNode root) {
    std::vector<std::pair<TSNode, Task>> work{{root, Task::MaskNonCode}};
    while (!work.empty()) {
        auto [node, task] = work.back();
        work.pop_back();
        std::string_view kind = ts_node_type(node);
        std::size_t start = ts_node_start_byte(node);
        std::size_t end = ts_node_end_byte(node);
        if (task == Task::RestoreInterpolations) {
            if (interpolation_node(kind)) {
                buffer.replace(start, end - start, text.substr(start, end - start));
                push_children(node, Task::MaskNonCode, work);
            } else {
                push_children(node, Task::RestoreInterpolations, work);
            }
        } else if (entirely_non_code_node(kind)) {
            mask(buffer, start, end);
        } else if (string_node(kind)) {
            mask(buffer, start, end);
            push_children(node, Task::RestoreInterpolations, work);
        } else {
            push_children(node, Task::MaskNonCode, work);
        }
    }
}

}  // namespace

std::string code_only_from_tree(std::string_view path, std::string_view text, TSNode root) {
    std::string buffer(text);
    mask_non_code_nodes(buffer, text, root);
    const policy::SourceExtension* extension = extension_of(path);
    // Masked whether or not the parse needed the compatibility retry, so such module names never count.
    if (extension != nullptr && extension->grammar && typescript_grammar(*extension->grammar))
        for (const typescript_compat::ByteRange& range : typescript_compat::import_type_argument_ranges(text))
            mask(buffer, range.start, range.end);
    return checked_utf8(std::move(buffer));
}

Result<std::string> code_only(std::string_view path, std::string_view text) {
    const policy::SourceExtension* extension = extension_of(path);
    if (extension == nullptr) return fail("no collector grammar for " + std::string(path));
    // Files without a grammar are read by the program's own Rust lexer.
    if (!extension->grammar) return rust_code_only(text);
    auto tree = parse_collector_tree(*extension->grammar, path, text);
    if (!tree.ok()) return fail(tree.error());
    return code_only_from_tree(path, text, tree->root());
}

}  // namespace varkle::collectors::syntax
