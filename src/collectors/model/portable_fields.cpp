/*
 * Collects one class's fields from its syntax tree. class_fields fills a single map keyed by field
 * name in three passes. declared_fields matches slot expressions over the class body's field
 * statements. For TypeScript, typescript_parameter_fields adds constructor parameter properties.
 * nullable_assignment_fields adds receiver assignments of None, null or undefined. The first two
 * passes overwrite by name and the last only fills gaps, so the call order decides which fact
 * wins, and the fields come out in name order.
 */
#include "collectors/model/portable_fields.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include "collectors/common/simple_names.hpp"
#include "text/regex.hpp"
#include "text/utf8.hpp"
#include "text/whitespace.hpp"

namespace varkle::collectors::model {
namespace {

using FieldMap = std::map<std::string, FieldFact>;

// The slot expressions read "^\s*" at their start. Because nothing after that run can match white space, a
// match from any line start of a run of blank lines continues exactly as one from the last line start before
// the text, with the same groups and the same end; only leading white space, which no field reads, differs.
// Starting at that last line start keeps the search linear: the plain form rescans the run from every line
// start in it, so a few thousand blank lines in a docstring took minutes.
const text::Regex& slot_expression(const policy::TreeKinds& language) {
    // In this form group 1 is the type text up to "=", ";" or the line end; the caller recovers
    // the name from the match text itself.
    static const text::Regex ANNOTATED_SLOT(
        R"((?m)^(?:(?!\n)\s)*(?:(?:public|private|protected|readonly|static|declare)\s+)*[A-Za-z_][A-Za-z0-9_]*[?!]?\s*:\s*([^=;\n]+))",
        "valid built-in annotated-slot expression");
    // The TypeScript form captures the name as group 1 and the type as group 2, and also stops the
    // type at braces, so callers must pick groups by language.
    static const text::Regex TYPESCRIPT_SLOT(
        R"((?m)^(?:(?!\n)\s)*(?:(?:public|private|protected|readonly|static|declare)\s+)*([A-Za-z_][A-Za-z0-9_]*)[?!]?\s*:\s*([^=;{}\n]+))",
        "valid TypeScript class-slot expression");
    // Both expressions are compiled once and shared by all calls; only the choice between them is
    // made on each call.
    return typescript(language) ? TYPESCRIPT_SLOT : ANNOTATED_SLOT;
}

// Compiled once per receiver: the expression is the same for every class of a language.
const text::Regex& receiver_assignment(const policy::TreeKinds& language) {
    static const text::Regex SELF(R"(\bself\s*\.\s*([A-Za-z_][A-Za-z0-9_]*)\s*=\s*(None|null|undefined)\b)",
                                  "valid receiver assignment expression");
    static const text::Regex THIS(R"(\bthis\s*\.\s*([A-Za-z_][A-Za-z0-9_]*)\s*=\s*(None|null|undefined)\b)",
                                  "valid receiver assignment expression");
    return typescript(language) ? THIS : SELF;
}

// Whether one of the white-space-separated words of the text is exactly `word`.
bool has_word(std::string_view text, std::string_view word) {
    std::size_t at = 0;
    std::size_t start = 0;
    // The loop also visits the position one past the end, so the last word is compared. Worked:
    // "readonly private x" splits into readonly, private and x, so a search for "private" is true.
    // Adjacent white space gives empty words, which match only an empty `word`.
    while (at <= text.size()) {
        std::size_t length = 1;
        const bool end = at == text.size() || text::is_white_space(text::decode_utf8(text, at, &length));
        if (end) {
            if (text.substr(start, at - start) == word) return true;
            if (at == text.size()) return false;
            start = at + length;
        }
        at += length;
    }
    return false;
}

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

bool authored_slot_temporary(std::string_view match, std::string_view type) {
    // A "?" anywhere in the slot text marks it temporary, as does None, Optional, null or
    // undefined appearing anywhere in the type text.
    return contains(match, "?") || contains(type, "None") || contains(type, "Optional") || contains(type, "null") ||
           contains(type, "undefined");
}

bool authored_slot_private(std::string_view name, std::string_view match) {
    // Private by a leading underscore, a separate word "private" in the slot text, or any "#" in
    // it.
    return name.starts_with('_') || has_word(match, "private") || contains(match, "#");
}

std::optional<FieldFact> authored_field(const text::RegexMatch& match, std::string_view subject,
                                        const policy::TreeKinds& language) {
    const std::string_view whole = match.text(subject, 0);
    FieldFact fact;
    if (typescript(language)) {
        fact.name = std::string(match.text(subject, 1));
        fact.authored_type = std::string(text::trim_unicode_whitespace(match.text(subject, 2)));
    } else {
        // Outside TypeScript, the name is the last entry common::simple_names returns for the text
        // before the first ":". If it returns none, there is no field.
        auto names = common::simple_names(whole.substr(0, whole.find(':')));
        if (names.empty()) return std::nullopt;
        fact.name = std::move(names.back());
        fact.authored_type = std::string(text::trim_unicode_whitespace(match.text(subject, 1)));
    }
    fact.temporary = authored_slot_temporary(whole, fact.authored_type);
    fact.is_private = authored_slot_private(fact.name, whole);
    return fact;
}

std::string class_field_declarations(TSNode body, std::string_view source, const policy::TreeKinds& language) {
    std::string joined;
    bool first = true;
    // Only the named children that field_statement accepts are joined, one per line, so the
    // line-anchored expressions meet each statement at a line start.
    const std::uint32_t count = ts_node_named_child_count(body);
    for (std::uint32_t i = 0; i < count; ++i) {
        TSNode child = ts_node_named_child(body, i);
        if (!field_statement(ts_node_type(child), language)) continue;
        if (!first) joined += '\n';
        joined += text_of(child, source);
        first = false;
    }
    return joined;
}

// Later statements replace earlier fields of the same name.
Result<void> declared_fields(TSNode body, std::string_view source, const policy::TreeKinds& language,
                             FieldMap& fields) {
    const std::string declarations = class_field_declarations(body, source, language);
    // Matches index into declarations, which lives until the search returns. A search error is
    // passed back to the caller.
    return slot_expression(language).for_each_match(declarations, [&](const text::RegexMatch& match) {
        if (auto fact = authored_field(match, declarations, language)) fields[fact->name] = std::move(*fact);
    });
}

std::optional<FieldFact> typescript_parameter_property(TSNode parameter, std::string_view source) {
    bool property = false;
    const std::uint32_t children = ts_node_child_count(parameter);
    // An accessibility, readonly or override modifier child makes the parameter a property; a
    // plain parameter yields no field.
    for (std::uint32_t i = 0; i < children && !property; ++i) {
        const std::string_view kind = ts_node_type(ts_node_child(parameter, i));
        property = kind == "accessibility_modifier" || kind == "readonly" || kind == "override_modifier";
    }
    if (!property) return std::nullopt;
    TSNode name = field(parameter, "name");
    // A parameter without a "name" field falls back to its "pattern" field, and one with neither
    // gives nothing.
    if (ts_node_is_null(name)) name = field(parameter, "pattern");
    if (ts_node_is_null(name)) return std::nullopt;
    FieldFact fact;
    fact.name = std::string(text_of(name, source));
    TSNode type = field(parameter, "type");
    std::string_view type_text = ts_node_is_null(type) ? std::string_view() : text_of(type, source);
    // Any leading ":" in the type node's text is removed; with no type node the text is empty and
    // stays empty.
    type_text.remove_prefix(std::min(type_text.find_first_not_of(':'), type_text.size()));
    fact.authored_type = std::string(text::trim_unicode_whitespace(type_text));
    const std::string_view whole = text_of(parameter, source);
    fact.temporary =
        contains(whole, "?") || contains(fact.authored_type, "null") || contains(fact.authored_type, "undefined");
    fact.is_private = fact.name.starts_with('_') || has_word(whole, "private");
    return fact;
}

// Constructors in body order, their parameters in order; each property replaces a field of its name.
void typescript_parameter_fields(TSNode body, std::string_view source, FieldMap& fields) {
    const std::uint32_t count = ts_node_named_child_count(body);
    for (std::uint32_t i = 0; i < count; ++i) {
        TSNode member = ts_node_named_child(body, i);
        if (std::string_view(ts_node_type(member)) != "method_definition") continue;
        TSNode name = field(member, "name");
        // Only a method named constructor contributes; the parameters of other methods are
        // ignored.
        if (ts_node_is_null(name) || text_of(name, source) != "constructor") continue;
        TSNode parameters = field(member, "parameters");
        if (ts_node_is_null(parameters)) continue;
        const std::uint32_t parameter_count = ts_node_named_child_count(parameters);
        for (std::uint32_t p = 0; p < parameter_count; ++p) {
            if (auto fact = typescript_parameter_property(ts_node_named_child(parameters, p), source))
                fields[fact->name] = std::move(*fact);
        }
    }
}

// Only names that no declaration gave.
Result<void> nullable_assignment_fields(TSNode node, std::string_view code, const policy::TreeKinds& language,
                                        FieldMap& fields) {
    // Searches the whole class node's span in `code`, method bodies included, whereas the
    // declaration pass reads only field statements from `source`.
    const std::string_view class_code = text_of(node, code);
    return receiver_assignment(language).for_each_match(class_code, [&](const text::RegexMatch& match) {
        FieldFact fact;
        fact.name = std::string(match.text(class_code, 1));
        // The type recorded is the literal assigned. Worked: "self._cache = None" gives name
        // _cache, type None, temporary and private.
        fact.authored_type = std::string(match.text(class_code, 2));
        fact.temporary = true;
        fact.is_private = fact.name.starts_with('_');
        fields.try_emplace(fact.name, std::move(fact));
    });
}

}  // namespace

Result<std::vector<FieldFact>> class_fields(TSNode node, std::string_view source, std::string_view code,
                                            const policy::TreeKinds& language) {
    TSNode body = field(node, "body");
    // A node without a body field is searched as its own body.
    if (ts_node_is_null(body)) body = node;
    FieldMap fields;
    if (auto declared = declared_fields(body, source, language, fields); !declared.ok()) return fail(declared.error());
    // Parameter properties come after declarations, so a constructor property replaces a declared
    // slot of the same name.
    if (typescript(language)) typescript_parameter_fields(body, source, fields);
    if (auto assigned = nullable_assignment_fields(node, code, language, fields); !assigned.ok())
        return fail(assigned.error());
    std::vector<FieldFact> result;
    result.reserve(fields.size());
    // std::map iteration yields the fields sorted by name, not in source order.
    for (auto& [name, fact] : fields) result.push_back(std::move(fact));
    return result;
}

}  // namespace varkle::collectors::model
