#pragma once
// The collectors' language-neutral picture of the captured corpus: functions, classes with their fields,
// methods and bases, and the code-only text of every file. Built once per run, only read afterwards.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "input/input.hpp"
#include "policy/registry.hpp"
#include "report/model/location.hpp"
#include "sys/result.hpp"

namespace varkle::collectors::model {

// Immutable text shared by every record that holds it (a method's copy shares its function's texts).
using SharedText = std::shared_ptr<const std::string>;

inline SharedText shared_text(std::string_view text) { return std::make_shared<const std::string>(text); }
inline SharedText shared_text(std::string&& text) { return std::make_shared<const std::string>(std::move(text)); }

struct FunctionFact {
    std::string name;
    std::string symbol;
    report::Location location;
    std::vector<std::string> type_parameters;
    std::optional<SharedText> body;  // code-only; absent for a declaration without a body
    SharedText source;               // code-only text of the whole function
    bool is_private = false;
};

struct FieldFact {
    std::string name;
    std::string authored_type;
    bool temporary = false;  // optional, or may hold nothing
    bool is_private = false;
};

struct ClassFact {
    std::string name;
    std::string symbol;
    report::Location location;
    std::vector<std::string> type_parameters;
    SharedText source;  // code-only; empty when no declaration of the type was seen
    std::vector<std::string> bases;
    bool interface = false;
    bool is_private = false;
    std::vector<FieldFact> fields;
    std::vector<FunctionFact> methods;                    // copies of entries of SourceModel::functions
    std::pair<std::uint64_t, std::uint64_t> range{0, 0};  // byte range of the class node (Rust: always 0, 0)
};

struct SourceModel {
    std::vector<FunctionFact> functions;
    std::vector<ClassFact> classes;
    std::map<std::string, SharedText> code_by_path;  // every captured file, keyed like Input::files
};

// The model of the rule's language (the part of its id before the first "."): the Rust model for "rust",
// otherwise the Python or TypeScript model, which refuses any other language. Fails with the first file's
// message in path order.
Result<SourceModel> source_model(const policy::Rule& rule, const input::Input& input);

Result<SourceModel> rust_source_model(const input::Input& input);
Result<SourceModel> portable_source_model(std::string_view language, const input::Input& input);

}  // namespace varkle::collectors::model
