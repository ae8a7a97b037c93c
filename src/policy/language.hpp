#pragma once
// The languages a rule pack is written for. Everything that differs between them and is plain data lives in
// one row per language here, so a new language is a new row; the scanner of each language is chosen by the
// command layer (main/scanners.hpp), which may see every scanner.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "treesitter/language.hpp"

namespace varkle::policy {

enum class Language { Rust, Python, TypeScript };

struct SourceExtension {
    std::string_view extension;                  // without the dot, compared case-sensitively
    std::optional<treesitter::Grammar> grammar;  // absent where the program's own parser reads the files
};

// How a language's classes own their methods and fields; the readers of its trees follow one or the other.
enum class TreeSyntax { Python, TypeScript };

// The node kinds of a language's grammars, read by both readers of its trees: the scan's facts and the
// collectors' source model. An entry serves both alike unless it says where their rules differ.
struct TreeKinds {
    TreeSyntax syntax;
    std::span<const std::string_view> classes;
    std::span<const std::string_view> interfaces;  // classes of the model alone, marked as interfaces there
    std::span<const std::string_view> functions;
    // A function of the facts only directly inside a class body (an object-literal method is none), of the model
    // anywhere.
    std::string_view method;
    // A method without body: of its class body's class to the facts, a function to the model.
    std::span<const std::string_view> method_signatures;
    std::span<const std::string_view> field_statements;  // the model's declared fields, direct children of a class body
    std::string_view accessor_assignment;                // the assignment a setter's statement holds
    std::string_view receiver_field;                     // an attribute or member access
    std::span<const std::string_view> receivers;         // the object texts that make it a receiver field
    // The token that closes a class or function header before its body, so that what follows it (a comment) is
    // no part of the header; empty where the header runs to the body.
    std::string_view header_end;
    std::string_view constructor;  // the name of a class's constructor method
};

// Whether `kind` is one of `kinds`.
bool is_one_of(std::span<const std::string_view> kinds, std::string_view kind);

// How a pack's reviewer guidance is stored.
enum class GuidanceForm {
    PerRule,    // its own guidance pack names every rule id
    Portable,   // the shared portable pack, whose rule suffixes take the language name as prefix
};

struct LanguageRow {
    Language language;
    std::string_view name;                         // the registry's `language`: "rust"
    std::span<const SourceExtension> extensions;   // the source files a capture takes
    std::string_view comment_marker;               // the line comment that carries suppression directives
    std::string_view declaration_pattern;          // the first line of a declaration, on the trimmed line
    std::string_view policy_scope;                 // the one scope a policy may name
    std::string_view ownership_scope;              // the report's ownership scope
    std::optional<std::string_view> limitation;    // the report limitation particular to the scanner
    std::span<const std::string_view> not_applicable_smells;  // smell ids the pack marks not applicable
    GuidanceForm guidance;
    // Sources of fewer bytes are checked on the calling thread alone: they are read and parsed in less time than
    // waking the pool's threads costs (measured on real trees of each language).
    std::uint64_t serial_below_bytes;
    const TreeKinds* tree_kinds;  // null where the program's own parser reads the files
};

// The row of a language.
const LanguageRow& language_row(Language language);

// The language of a registry's `language` name; absent for any other name.
std::optional<Language> language_named(std::string_view name);

std::string_view language_name(Language language);

// The language's entry for the extension of `path`'s last component (the text after its last dot), or null.
// A name whose only dot is its first character (".rs") has no extension.
const SourceExtension* source_extension(Language language, std::string_view path);

}  // namespace varkle::policy
