#include "collectors/syntax/code_only.hpp"

#include <deque>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "collectors/syntax/collector_parse.hpp"
#include "collectors/syntax/mask.hpp"
#include "policy/language.hpp"
#include "treesitter/cursor.hpp"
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

// What the masking does with a node of a kind.
enum class KindRole : std::uint8_t { Other, NonCode, String, Interpolation };

KindRole kind_role(std::string_view kind) {
    if (entirely_non_code_node(kind)) return KindRole::NonCode;
    if (string_node(kind)) return KindRole::String;
    if (interpolation_node(kind)) return KindRole::Interpolation;
    return KindRole::Other;
}

// The role of every symbol of a grammar, read from the symbols' names once per grammar and run: a node's kind is
// the name of its symbol, so looking the symbol up spares comparing names at every node.
class KindRoles {
public:
    const std::vector<KindRole>& of(const TSLanguage* language) {
        const std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& [known, roles] : grammars_)
            if (known == language) return roles;
        std::vector<KindRole> roles(ts_language_symbol_count(language));
        for (std::size_t symbol = 0; symbol < roles.size(); ++symbol)
            roles[symbol] = kind_role(ts_language_symbol_name(language, static_cast<TSSymbol>(symbol)));
        return grammars_.emplace_back(language, std::move(roles)).second;
    }

private:
    std::mutex mutex_;
    std::deque<std::pair<const TSLanguage*, std::vector<KindRole>>> grammars_;
};

KindRole role_of(TSNode node, const std::vector<KindRole>& roles) {
    const TSSymbol symbol = ts_node_symbol(node);
    return symbol < roles.size() ? roles[symbol] : kind_role(ts_node_type(node));
}

// What to do with a node met in the walk: mask what is not code below it, look below it for interpolations to
// restore (inside a string already masked), or nothing (inside a node masked whole).
enum class Task : std::uint8_t { MaskNonCode, RestoreInterpolations, None };

// Masks the node as its task says; returns the task of its children.
Task mask_node(std::string& buffer, std::string_view text, TSNode node, Task task, KindRole role) {
    switch (task) {
        case Task::None: return Task::None;
        case Task::RestoreInterpolations: {
            if (role != KindRole::Interpolation) return Task::RestoreInterpolations;
            const std::size_t start = ts_node_start_byte(node);
            const std::size_t end = ts_node_end_byte(node);
            buffer.replace(start, end - start, text.substr(start, end - start));
            return Task::MaskNonCode;
        }
        case Task::MaskNonCode:
            if (role == KindRole::NonCode) {
                mask(buffer, ts_node_start_byte(node), ts_node_end_byte(node));
                return Task::None;
            }
            if (role == KindRole::String) {
                mask(buffer, ts_node_start_byte(node), ts_node_end_byte(node));
                return Task::RestoreInterpolations;
            }
            return Task::MaskNonCode;
    }
    return Task::None;
}

// One cursor over the tree in pre-order, so a node is handled before its descendants (all the order the nested
// mask and restore steps need) and deep input cannot exhaust the stack. The named nodes are handed to `visit` on
// the same way down. `levels` holds, per level entered, the task of its nodes and whether they are on a path of
// named nodes.
void mask_non_code_nodes(std::string& buffer, std::string_view text, TSNode root, const NamedNodeVisitor* visit) {
    static KindRoles known;
    const std::vector<KindRole>& roles = known.of(ts_node_language(root));
    struct Level {
        Task task;
        bool named_path;
    };
    treesitter::Cursor owner(root);
    TSTreeCursor* cursor = owner.get();
    std::vector<Level> levels;
    std::vector<TSNode> ancestors;  // the named nodes from the root down to the current node's parent
    Level level{Task::MaskNonCode, visit != nullptr};
    for (;;) {
        const TSNode node = ts_tree_cursor_current_node(cursor);
        const Task below = mask_node(buffer, text, node, level.task, role_of(node, roles));
        const bool named_below = level.named_path && (levels.empty() || ts_node_is_named(node));
        if (named_below) (*visit)(node, ancestors);
        if ((below != Task::None || named_below) && ts_tree_cursor_goto_first_child(cursor)) {
            if (named_below) ancestors.push_back(node);
            level = Level{below, named_below};
            levels.push_back(level);
            continue;
        }
        for (;;) {
            if (levels.empty()) return;
            if (ts_tree_cursor_goto_next_sibling(cursor)) break;
            ts_tree_cursor_goto_parent(cursor);
            if (levels.back().named_path) ancestors.pop_back();
            levels.pop_back();
        }
        level = levels.back();
    }
}

}  // namespace

std::string code_only_from_tree(std::string_view path, std::string_view text, TSNode root) {
    return code_only_from_tree(path, text, root, nullptr);
}

std::string code_only_from_tree(std::string_view path, std::string_view text, TSNode root,
                                const NamedNodeVisitor* visit) {
    std::string buffer(text);
    mask_non_code_nodes(buffer, text, root, visit);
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
