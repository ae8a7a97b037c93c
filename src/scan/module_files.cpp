/*
 * Resolves which files `mod` declarations name, from paths alone. file_base and directory give
 * where a file's declarations look, and path_attribute reads and vets `#[path]` attributes.
 * clean_path normalises every joined path, and inline_base and module_file combine these into an
 * inline module's base or a captured file's path. Refusals come back as failed Results carrying a
 * message.
 */
#include "scan/module_files.hpp"

#include "rust/literal.hpp"
#include "text/utf8.hpp"

namespace varkle::scan {
namespace {

// The single identifier `name` as an attribute path: one segment, no leading `::`, no generic arguments.
bool single_identifier(const rust::File& file, const rust::Node& attribute, std::string_view name) {
    const rust::Node* path = attribute.child(rust::Role::Path);
    // `#[path]` matches; `#[::path]`, `#[a::path]` and `#[path<T>]` do not.
    if (path == nullptr || path->has(rust::flag::LeadingColon)) return false;
    std::vector<const rust::Node*> segments = path->all(rust::Role::Segment);
    if (segments.size() != 1 || segments[0]->child(rust::Role::Args) != nullptr) return false;
    return file.name_text(segments[0]->name) == name;
}

bool string_literal(const rust::File& file, const rust::Node* value) {
    if (value == nullptr || value->kind != rust::Kind::ExprLit || value->token == rust::npos) return false;
    const rust::Token& token = file.tokens()[value->token];
    // Plain and raw string literals qualify; other literals do not.
    return token.kind == rust::TokenKind::Literal &&
           (token.literal == rust::LiteralKind::Str || token.literal == rust::LiteralKind::RawStr);
}

}  // namespace

std::string directory(std::string_view path) {
    // "src/a/b.rs" gives "src/a"; "lib.rs" gives "".
    std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

std::string join(std::string_view first, std::string_view second) {
    if (first.empty()) return std::string(second);
    return std::string(first) + "/" + std::string(second);
}

std::string file_base(std::string_view path) {
    std::string dir = directory(path);
    std::size_t slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // "src/lib.rs" gives "src" and "src/foo.rs" gives "src/foo". "src/a.b.rs" gives "src/a.b",
    // since only the last extension goes.
    if (name == "lib.rs" || name == "main.rs" || name == "mod.rs") return dir;
    std::size_t dot = name.rfind('.');
    // A leading dot starts a hidden name, not an extension.
    if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    return join(dir, name);
}

Result<std::string> clean_path(std::string_view path) {
    // An absolute path is refused before any component is read.
    if (!path.empty() && path.front() == '/') return fail("module path escapes source corpus");
    std::vector<std::string_view> components;
    std::size_t start = 0;
    // The `<=` reads the component after the last slash too; the empty path yields one empty
    // component and the result "".
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view component = path.substr(start, end - start);
        if (component.empty() || component == ".") {
            // doubled or trailing separators, and the current directory, add nothing
        } else if (component == "..") {
            // "a/../b" gives "b"; "a/../../b" fails at the second "..", which has nothing left to
            // drop.
            if (components.empty()) return fail("module path escapes source corpus");
            components.pop_back();
        } else {
            components.push_back(component);
        }
        start = end + 1;
    }
    std::string result;
    for (std::string_view component : components) {
        if (!result.empty()) result += '/';
        result += component;
    }
    if (!text::valid_utf8(result)) return fail("module path is not UTF-8");
    for (char& c : result) {
        if (c == '\\') c = '/';
    }
    return result;
}

bool mentions_path(const std::vector<rust::TokenTree>& trees) {
    // Iterative: token trees of hostile input may nest deeply.
    std::vector<const std::vector<rust::TokenTree>*> pending{&trees};
    while (!pending.empty()) {
        const std::vector<rust::TokenTree>* list = pending.back();
        pending.pop_back();
        for (const rust::TokenTree& tree : *list) {
            if (tree.type == rust::TokenTree::Type::Ident && tree.text == "path") return true;
            if (tree.type == rust::TokenTree::Type::Group) pending.push_back(&tree.inner);
        }
    }
    return false;
}

bool conditional_path_attribute(const rust::File& file, const rust::Node& attribute) {
    // Only the list form `#[cfg_attr(...)]` is read, and only the raw tokens strictly between its
    // token and that token's partner; without a partner nothing is found.
    if (!attribute.has(rust::flag::MetaList) || attribute.token == rust::npos) return false;
    if (!single_identifier(file, attribute, "cfg_attr")) return false;
    const std::uint32_t close = file.tokens().partner(attribute.token);
    if (close == rust::npos) return false;
    return mentions_path(rust::raw_token_trees(file, attribute.token + 1, close));
}

Result<std::string> authored_path_attribute(const rust::File& file, const rust::Node& attribute,
                                            const std::optional<std::string>& found) {
    // Only the `name = value` form is accepted; `#[path]` and `#[path(...)]` fail.
    if (!attribute.has(rust::flag::MetaNameValue)) return fail("unsupported module path attribute");
    const rust::Node* value = attribute.child(rust::Role::Value);
    if (!string_literal(file, value)) return fail("unsupported module path attribute");
    auto text = rust::string_value(file.token_text(value->token));
    if (!text.ok()) return fail("unsupported module path attribute");
    // A second path attribute on the same item fails, as does a value with a backslash or a
    // leading slash.
    if (found || text->find('\\') != std::string::npos || (!text->empty() && text->front() == '/'))
        return fail("ambiguous or non-portable module path attribute");
    return std::move(*text);
}

Result<std::optional<std::string>> path_attribute(const rust::File& file, const rust::Node& item) {
    std::optional<std::string> found;
    for (const rust::Node* attribute : item.all(rust::Role::Attr)) {
        // Doc attributes are skipped. Any `cfg_attr` mentioning `path` fails the item, even after
        // a plain path attribute was found.
        if (attribute->has(rust::flag::Doc)) continue;
        if (conditional_path_attribute(file, *attribute))
            return fail("conditional module path requires active-cfg analysis");
        if (single_identifier(file, *attribute, "path")) {
            auto value = authored_path_attribute(file, *attribute, found);
            if (!value.ok()) return fail(value.error());
            found = std::move(*value);
        }
    }
    return found;
}

Result<std::string> inline_base(const rust::File& file, const rust::Node& item, std::string_view base,
                                std::string_view attribute_base) {
    auto value = path_attribute(file, item);
    if (!value.ok()) return fail(value.error());
    // With base "src/foo", `mod bar { ... }` without an attribute gives "src/foo/bar". An
    // attribute value is instead taken from the file's or the enclosing inline module's directory.
    if (*value) return clean_path(join(attribute_base, **value));
    return clean_path(join(base, file.name_text(item.name)));
}

Result<std::string> module_file(const rust::File& file, const rust::Node& item, std::string_view base,
                                std::string_view attribute_base, const input::FileMap& files) {
    auto value = path_attribute(file, item);
    if (!value.ok()) return fail(value.error());
    if (*value) {
        auto candidate = clean_path(join(attribute_base, **value));
        if (!candidate.ok()) return candidate;
        // An attributed path must name a captured file exactly; there is no fallback to the
        // default places.
        if (files.count(*candidate) != 0) return candidate;
        return fail("module source missing from corpus: " + *candidate);
    }
    const std::string name(file.name_text(item.name));
    auto flat = clean_path(join(base, name + ".rs"));
    if (!flat.ok()) return flat;
    auto nested = clean_path(join(join(base, name), "mod.rs"));
    if (!nested.ok()) return nested;
    const bool has_flat = files.count(*flat) != 0;
    const bool has_nested = files.count(*nested) != 0;
    // With base "src" and `mod a;`, exactly one of "src/a.rs" and "src/a/mod.rs" must be captured;
    // both or neither fail.
    if (has_flat != has_nested) return has_flat ? flat : nested;
    return fail("missing or ambiguous module source: " + name);
}

}  // namespace varkle::scan
