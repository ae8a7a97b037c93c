/*
 * Reads from one tree-sitter node what the Python and TypeScript model needs: whether its kind is
 * a class, function or field statement in the language's tree kinds, its slices of a text, its
 * name, location, header and type parameters, and a class's bases. Every slice is checked against
 * the text's bounds and for valid UTF-8, and gives an empty view when either check fails. Bases
 * come from string searches of the header text, not from the tree.
 */
#include "collectors/model/portable_nodes.hpp"

#include <algorithm>

#include "collectors/common/simple_names.hpp"
#include "text/utf8.hpp"
#include "text/whitespace.hpp"
#include "treesitter/columns.hpp"
#include "treesitter/cursor.hpp"

namespace varkle::collectors::model {
namespace {

// The last identifier-shaped word of each comma-separated piece; pieces without one give nothing.
void append_last_names(std::string_view list, std::vector<std::string>& bases) {
    for (;;) {
        // When there is no comma, substr(0, npos) takes the whole rest, so the last piece is read
        // before the loop returns.
        auto comma = list.find(',');
        auto names = common::simple_names(list.substr(0, comma));
        if (!names.empty()) bases.push_back(std::move(names.back()));
        if (comma == std::string_view::npos) return;
        list.remove_prefix(comma + 1);
    }
}

}  // namespace

const policy::TreeKinds* portable_language(std::string_view name) {
    const std::optional<policy::Language> language = policy::language_named(name);
    // A name the policy table does not know gives null; a known one gives its row's pointer as the
    // row holds it.
    return language ? policy::language_row(*language).tree_kinds : nullptr;
}

bool typescript(const policy::TreeKinds& language) { return language.syntax == policy::TreeSyntax::TypeScript; }

bool class_node(std::string_view kind, const policy::TreeKinds& language) {
    return policy::is_one_of(language.classes, kind) || policy::is_one_of(language.interfaces, kind);
}

bool function_node(std::string_view kind, const policy::TreeKinds& language) {
    // An empty `method` means the language has no method kind; it is tested first so the empty
    // string never matches.
    return policy::is_one_of(language.functions, kind) || (!language.method.empty() && kind == language.method) ||
           policy::is_one_of(language.method_signatures, kind);
}

bool field_statement(std::string_view kind, const policy::TreeKinds& language) {
    return policy::is_one_of(language.field_statements, kind);
}

std::string_view text_of(TSNode node, std::string_view text) {
    const std::size_t start = ts_node_start_byte(node);
    const std::size_t end = ts_node_end_byte(node);
    // An inverted range, or one past the text's end, gives the empty view instead of an
    // out-of-range substr.
    if (start > end || end > text.size()) return {};
    std::string_view slice = text.substr(start, end - start);
    return text::valid_utf8(slice) ? slice : std::string_view();
}

TSNode field(TSNode node, std::string_view name) {
    // The explicit length means the view need not be null-terminated.
    return ts_node_child_by_field_name(node, name.data(), static_cast<std::uint32_t>(name.size()));
}

report::Location node_location(std::string_view path, TSNode node) {
    const TSPoint start = ts_node_start_point(node);
    // Tree-sitter rows count from zero, so one is added; the column is left to byte_column.
    return report::Location{std::string(path), std::uint64_t{start.row} + 1, treesitter::byte_column(start)};
}

std::string node_name(TSNode node, std::string_view source) {
    TSNode name = field(node, "name");
    if (!ts_node_is_null(name)) return std::string(text_of(name, source));
    // A nameless node starting on zero-based row 4 is named "anonymous@5".
    return "anonymous@" + std::to_string(std::uint64_t{ts_node_start_point(node).row} + 1);
}

std::string_view header_before_body(TSNode node, std::string_view source, const policy::TreeKinds& language) {
    TSNode body = field(node, "body");
    const std::size_t start = ts_node_start_byte(node);
    std::size_t end = ts_node_is_null(body) ? ts_node_end_byte(node) : ts_node_start_byte(body);
    if (!language.header_end.empty()) {
        // With a closing token, the header ends at the last such child before the body, which may
        // be short of the body's start; with none, the body's start stands.
        const std::size_t body_start = end;
        treesitter::Cursor cursor(node);
        for (bool more = ts_tree_cursor_goto_first_child(cursor.get()); more;
             more = ts_tree_cursor_goto_next_sibling(cursor.get())) {
            const TSNode child = ts_tree_cursor_current_node(cursor.get());
            // Children come in source order, so the first one at or past the body ends the search.
            if (ts_node_start_byte(child) >= body_start) break;
            if (ts_node_type(child) == language.header_end) end = ts_node_end_byte(child);
        }
    }
    if (start > end || end > source.size()) return {};
    std::string_view header = source.substr(start, end - start);
    // The trim comes after the UTF-8 check, so a header with invalid bytes is empty.
    return text::valid_utf8(header) ? text::trim_unicode_whitespace(header) : std::string_view();
}

std::string_view header_from_name(TSNode node, std::string_view header, std::string_view source) {
    TSNode name = field(node, "name");
    if (ts_node_is_null(name) || header.empty()) return header;
    // `header` must be a view into `source`, as header_before_body returns, for this pointer
    // difference to mean an offset.
    const auto header_start = static_cast<std::size_t>(header.data() - source.data());
    const std::size_t name_start = ts_node_start_byte(name);
    // A name that starts outside the header leaves the whole header.
    if (name_start < header_start || name_start >= header_start + header.size()) return header;
    return header.substr(name_start - header_start);
}

std::vector<std::string> portable_type_parameters(TSNode node, std::string_view source,
                                                  const policy::TreeKinds& language) {
    std::vector<std::string> names;
    TSNode parameters = field(node, "type_parameters");
    if (ts_node_is_null(parameters)) return names;
    const std::uint32_t count = ts_node_named_child_count(parameters);
    for (std::uint32_t i = 0; i < count; ++i) {
        TSNode parameter = ts_node_named_child(parameters, i);
        // TypeScript parameters carry a name field; Python's give the first simple name of the
        // parameter's text.
        if (typescript(language)) {
            TSNode name = field(parameter, "name");
            if (!ts_node_is_null(name)) names.emplace_back(text_of(name, source));
        } else {
            auto words = common::simple_names(text_of(parameter, source));
            if (!words.empty()) names.push_back(std::move(words.front()));
        }
    }
    return names;
}

std::vector<std::string> class_bases(std::string_view header, const policy::TreeKinds& language,
                                     std::string_view name) {
    std::vector<std::string> bases;
    // Bases are read after the first occurrence of the name; with no match, or no name, the whole
    // header is searched.
    auto named = name.empty() ? std::string_view::npos : header.find(name);
    std::string_view tail = named == std::string_view::npos ? header : header.substr(named + name.size());
    if (!typescript(language)) {
        // For `class A(B, C):` the tail is "(B, C):" and the list "B, C"; without a parenthesis
        // right after the name there are no bases.
        if (!tail.starts_with('(')) return bases;
        auto close = tail.find(')');
        if (close == std::string_view::npos) return bases;
        append_last_names(tail.substr(1, close - 1), bases);
        return bases;
    }
    // For `class A extends B implements C, D {`, the extends list is cut to " B " and the
    // implements list to " C, D ".
    for (std::string_view marker : {std::string_view("extends"), std::string_view("implements")}) {
        auto at = tail.find(marker);
        if (at == std::string_view::npos) continue;
        std::string_view list = tail.substr(at + marker.size());
        // A list is read only up to its first brace or line break.
        list = list.substr(0, list.find_first_of("{\n"));
        list = list.substr(0, list.find("implements"));
        append_last_names(list, bases);
    }
    // Sorting and deduplication order the bases by name, not by their place in the header.
    std::sort(bases.begin(), bases.end());
    bases.erase(std::unique(bases.begin(), bases.end()), bases.end());
    return bases;
}

}  // namespace varkle::collectors::model
