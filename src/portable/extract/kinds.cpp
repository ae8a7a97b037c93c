/*
 * Builds, once per grammar, the tables the walk reads: a bit set of roles and a leaf token for
 * each symbol of the language. roles_of decides a symbol's roles by comparing its name with the
 * shared table, a few fixed names and the language row's kind lists. The constructor applies it to
 * every symbol and also resolves the field ids the steps read. grammar_kinds caches one table per
 * language pointer behind a mutex, so concurrent walks share it.
 */
#include "portable/extract/kinds.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <mutex>

namespace varkle::portable::extract {

namespace {

struct KindRole {
    std::string_view kind;
    std::uint32_t role;
};

// Kinds whose role is the same in every language; a grammar without the kind simply never shows it.
constexpr std::array<KindRole, 26> SHARED_KINDS = {{
    {"{", DELIMITER},
    {"}", DELIMITER},
    {"(", DELIMITER},
    {")", DELIMITER},
    {"[", DELIMITER},
    {"]", DELIMITER},
    {",", DELIMITER},
    {";", DELIMITER},
    {":", DELIMITER},
    {"class_body", CLASS_BODY},
    {"block", BLOCK},
    {"decorated_definition", DECORATED_DEFINITION},
    {"return_statement", RETURN_STATEMENT},
    {"public_field_definition", PUBLIC_FIELD},
    {"formal_parameters", FORMAL_PARAMETERS},
    {"accessibility_modifier", PROPERTY_MARKER},
    {"readonly", PROPERTY_MARKER},
    {"override_modifier", PROPERTY_MARKER},
    {"keyword_separator", SEPARATOR},
    {"positional_separator", SEPARATOR},
    {"rest_pattern", NAME_NODE},
    {"list_splat_pattern", NAME_NODE},
    {"dictionary_splat_pattern", NAME_NODE},
    {"subscript", BLOCKING},
    {"member_expression", BLOCKING},
    {"string_content", SPANNED_TEXT},
}};

// For these leaf kinds the token is the kind behind a "literal:" prefix, so literals of different
// kinds stay apart while their values never enter the token.
constexpr std::array<std::string_view, 9> LITERAL_KINDS = {"integer", "float", "string",    "template_string", "true",
                                                           "false",   "none",  "null",      "undefined"};

std::uint32_t roles_of(std::string_view kind, bool named, const policy::TreeKinds& row) {
    std::uint32_t roles = 0;
    // Roles are OR-ed, so a kind can carry several: "attribute" ends with ATTRIBUTE and BLOCKING,
    // and "identifier" with IDENTIFIER, NAME_NODE and FIELD_NAME.
    for (const KindRole& shared : SHARED_KINDS) {
        if (shared.kind == kind) roles |= shared.role;
    }
    // A substring match, so any kind whose name contains "comment" counts as a comment.
    if (kind.find("comment") != std::string_view::npos) roles |= COMMENT;
    if (kind == "identifier") roles |= IDENTIFIER | NAME_NODE | FIELD_NAME;
    if (kind == "pattern") roles |= FIELD_NAME;
    if (kind == "attribute") roles |= ATTRIBUTE | BLOCKING;
    if (named && policy::is_one_of(row.classes, kind)) roles |= CLASS;
    if (named && policy::is_one_of(row.functions, kind)) roles |= FUNCTION;
    // Without the emptiness check, an empty method kind would match a symbol whose name is empty.
    if (named && !row.method.empty() && kind == row.method) roles |= CLASS_METHOD;
    // Signatures, accessor assignments and receiver fields are matched on anonymous symbols too.
    if (policy::is_one_of(row.method_signatures, kind)) roles |= SIGNATURE;
    if (kind == row.accessor_assignment) roles |= ACCESSOR_ASSIGNMENT;
    if (kind == row.receiver_field) roles |= RECEIVER_FIELD;
    // Plain and augmented assignments both qualify, and only in Python.
    if (row.syntax == policy::TreeSyntax::Python && (kind == "assignment" || kind == "augmented_assignment")) {
        roles |= FIELD_ASSIGNMENT;
    }
    return roles;
}

TSFieldId field(const TSLanguage* language, std::string_view name) {
    return ts_language_field_id_for_name(language, name.data(), static_cast<std::uint32_t>(name.size()));
}

}  // namespace

std::string normalized_leaf_kind(std::string_view kind) {
    // Checked before the literal list, so `property_identifier` becomes "identifier" while
    // `string` becomes "literal:string".
    if (kind.find("identifier") != std::string_view::npos) return "identifier";
    if (std::find(LITERAL_KINDS.begin(), LITERAL_KINDS.end(), kind) != LITERAL_KINDS.end()) {
        return "literal:" + std::string(kind);
    }
    return std::string(kind);
}

GrammarKinds::GrammarKinds(const TSLanguage* language, const policy::TreeKinds& row) : row_(&row) {
    const std::uint32_t count = ts_language_symbol_count(language);
    roles_.resize(count);
    tokens_.resize(count);
    // Symbol ids run from 0 to count - 1, so both vectors are indexed by symbol directly. A symbol
    // without a name keeps no roles and an empty token.
    for (std::uint32_t symbol = 0; symbol < count; ++symbol) {
        const auto id = static_cast<TSSymbol>(symbol);
        const char* name = ts_language_symbol_name(language, id);
        if (name == nullptr) continue;
        const bool named = ts_language_symbol_type(language, id) == TSSymbolTypeRegular;
        roles_[symbol] = roles_of(name, named, row);
        tokens_[symbol] = normalized_leaf_kind(name);
    }
    // Returned by token() for a symbol id beyond this grammar's table.
    unknown_token_ = "ERROR";
    fields_ = Fields{field(language, "body"),    field(language, "name"),    field(language, "parameters"),
                     field(language, "parameter"), field(language, "pattern"), field(language, "type"),
                     field(language, "left"),    field(language, "right"),   field(language, "object"),
                     field(language, "attribute")};
}

const std::string& GrammarKinds::token(TSSymbol symbol) const {
    return symbol < tokens_.size() ? tokens_[symbol] : unknown_token_;
}

const GrammarKinds& grammar_kinds(const TSLanguage* language, const policy::TreeKinds& row) {
    static std::mutex mutex;
    static std::map<const TSLanguage*, std::unique_ptr<const GrammarKinds>> tables;
    const std::lock_guard<std::mutex> lock(mutex);
    // The map is keyed by language alone, so a later call with another row gets the table built
    // from the first call's row. The table keeps a pointer to that row, so the row must outlive
    // it. The slot is created and filled while the lock is held.
    std::unique_ptr<const GrammarKinds>& table = tables[language];
    if (!table) table = std::make_unique<const GrammarKinds>(language, row);
    return *table;
}

}  // namespace varkle::portable::extract
