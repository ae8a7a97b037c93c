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

// A span to mask, or to keep as code inside a masked one. The walk meets them in pre-order, so they nest and
// a later one inside an earlier one overrides it.
struct Paint {
    std::size_t start;
    std::size_t end;
    bool masks;
};

// Records the node's paint as its task says; returns the task of its children.
Task paint_node(std::vector<Paint>& paints, TSNode node, Task task, KindRole role) {
    switch (task) {
        case Task::None: return Task::None;
        case Task::RestoreInterpolations:
            if (role != KindRole::Interpolation) return Task::RestoreInterpolations;
            paints.push_back(Paint{ts_node_start_byte(node), ts_node_end_byte(node), false});
            return Task::MaskNonCode;
        case Task::MaskNonCode:
            if (role == KindRole::NonCode || role == KindRole::String)
                paints.push_back(Paint{ts_node_start_byte(node), ts_node_end_byte(node), true});
            if (role == KindRole::NonCode) return Task::None;
            if (role == KindRole::String) return Task::RestoreInterpolations;
            return Task::MaskNonCode;
    }
    return Task::None;
}

// Masks each byte as the innermost paint over it says, in one sweep: masking each string whole and copying each
// interpolation back would cost the nesting depth times the text for strings nested in interpolations.
void apply_paints(std::string& buffer, const std::vector<Paint>& paints) {
    std::vector<const Paint*> open;  // the paints around the sweep's position, innermost last
    std::size_t position = 0;        // every byte before it is done
    const auto sweep_to = [&](std::size_t to) {
        if (to <= position) return;
        if (!open.empty() && open.back()->masks) mask(buffer, position, to);
        position = to;
    };
    for (const Paint& paint : paints) {
        while (!open.empty() && open.back()->end <= paint.start) {
            sweep_to(open.back()->end);
            open.pop_back();
        }
        sweep_to(paint.start);
        open.push_back(&paint);
    }
    for (; !open.empty(); open.pop_back()) sweep_to(open.back()->end);
}

// One cursor over the tree in pre-order, so a node's paint comes before its descendants' (the order apply_paints
// needs) and deep input cannot exhaust the stack. The named nodes are handed to `visit` on
// the same way down. `levels` holds, per level entered, the task of its nodes and whether they are on a path of
// named nodes.
void mask_non_code_nodes(std::string& buffer, TSNode root, const NamedNodeVisitor* visit) {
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
    std::vector<Paint> paints;
    Level level{Task::MaskNonCode, visit != nullptr};
    for (;;) {
        const TSNode node = ts_tree_cursor_current_node(cursor);
        const Task below = paint_node(paints, node, level.task, role_of(node, roles));
        const bool named_below = level.named_path && (levels.empty() || ts_node_is_named(node));
        if (named_below) (*visit)(node, ancestors);
        if ((below != Task::None || named_below) && ts_tree_cursor_goto_first_child(cursor)) {
            if (named_below) ancestors.push_back(node);
            level = Level{below, named_below};
            levels.push_back(level);
            continue;
        }
        for (;;) {
            if (levels.empty()) return apply_paints(buffer, paints);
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
    mask_non_code_nodes(buffer, root, visit);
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
