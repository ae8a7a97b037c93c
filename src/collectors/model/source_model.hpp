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

#include "collectors/syntax/code_only.hpp"
#include "input/input.hpp"
#include "policy/registry.hpp"
#include "report/model/location.hpp"
#include "sys/result.hpp"

namespace varkle::collectors::model {

// Immutable text shared by every record that points into it.
using SharedText = std::shared_ptr<const std::string>;

inline SharedText shared_text(std::string_view text) { return std::make_shared<const std::string>(text); }
inline SharedText shared_text(std::string&& text) { return std::make_shared<const std::string>(std::move(text)); }

// A file's code-only text: held (Python, TypeScript), or made from the file and the ranges its parse showed to be
// non-code each time it is read (Rust), so that the model keeps no second copy of the corpus. A made text is the
// reader's alone; the file's text must outlive the model.
class AuthoredCode {
public:
    AuthoredCode() = default;
    AuthoredCode(SharedText held) : held_(std::move(held)) {}  // NOLINT: a held text converts implicitly
    AuthoredCode(std::string_view file, syntax::RustCodeMasks masks) : file_(file), masks_(std::move(masks)) {}

    SharedText text() const { return held_ ? held_ : shared_text(syntax::rust_code_only(file_, masks_)); }

private:
    SharedText held_;
    std::string_view file_;
    syntax::RustCodeMasks masks_;
};

// Bytes [begin, end) of a shared text.
struct TextRange {
    std::size_t begin = 0;
    std::size_t end = 0;
};

struct FunctionFact {
    std::string name;
    std::string symbol;
    report::Location location;
    std::vector<std::string> type_parameters;
    // The text both ranges point into, shared by the functions of one file (Rust: their code-only texts one
    // after another; Python and TypeScript: the file's code-only text), so no function's text is held twice.
    // Rust keeps the texts of functions with type parameters only, whose reader needs them: the others' ranges
    // are empty, and what is read of their bodies is in `complexity`.
    SharedText text;
    TextRange source_range;                // code-only text of the whole function
    std::optional<TextRange> body_range;  // code-only; absent for a declaration without a body
    // The body's cyclomatic complexity (common::cyclomatic_complexity), when worked out as the model was made.
    std::optional<std::uint64_t> complexity;
    bool is_private = false;
    // Called by the compiler, the test harness or `new`, never by its name: a Rust crate root's `fn main`, a Rust
    // test or benchmark, a class's constructor.
    bool entry_point = false;

    std::string_view source() const { return slice(source_range); }
    std::optional<std::string_view> body() const {
        if (!body_range) return std::nullopt;
        return slice(*body_range);
    }

private:
    std::string_view slice(TextRange range) const {
        if (!text) return {};
        return std::string_view(*text).substr(range.begin, range.end - range.begin);
    }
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
    std::string code;  // code-only; empty when no declaration of the type was seen
    std::vector<std::string> bases;
    bool interface = false;
    bool is_private = false;
    std::vector<FieldFact> fields;
    std::vector<std::size_t> methods;                     // indexes into SourceModel::functions
    std::pair<std::uint64_t, std::uint64_t> range{0, 0};  // byte range of the class node (Rust: always 0, 0)

    std::string_view source() const { return code; }
};

// A class of a file's share, once the share follows `offset` functions of the model.
inline void shift_methods(ClassFact& type, std::size_t offset) {
    for (std::size_t& index : type.methods) index += offset;
}

// The functions a class's method indexes name, in their order, for a range-for. (A transform view would do, but
// not with every standard library the project builds with.)
class MethodRange {
public:
    class iterator {
    public:
        iterator(const std::vector<FunctionFact>* functions, const std::size_t* index)
            : functions_(functions), index_(index) {}
        const FunctionFact& operator*() const { return (*functions_)[*index_]; }
        iterator& operator++() {
            ++index_;
            return *this;
        }
        bool operator!=(const iterator& other) const { return index_ != other.index_; }

    private:
        const std::vector<FunctionFact>* functions_;
        const std::size_t* index_;
    };

    MethodRange(const std::vector<FunctionFact>& functions, const std::vector<std::size_t>& indexes)
        : functions_(&functions), indexes_(&indexes) {}
    iterator begin() const { return iterator(functions_, indexes_->data()); }
    iterator end() const { return iterator(functions_, indexes_->data() + indexes_->size()); }

private:
    const std::vector<FunctionFact>* functions_;
    const std::vector<std::size_t>* indexes_;
};

struct SourceModel {
    std::vector<FunctionFact> functions;
    std::vector<ClassFact> classes;
    std::map<std::string, AuthoredCode> code_by_path;  // every captured file, keyed like Input::files

    // The methods of a class, in their order.
    MethodRange methods(const ClassFact& type) const { return MethodRange(functions, type.methods); }
};

// The model of the rule's language (the part of its id before the first "."): the Rust model for "rust",
// otherwise the Python or TypeScript model, which refuses any other language. Fails with the first file's
// message in path order.
Result<SourceModel> source_model(const policy::Rule& rule, const input::Input& input);

// Whether the model of the rule's language is the Rust model.
bool reads_rust_model(const policy::Rule& rule);

Result<SourceModel> rust_source_model(const input::Input& input);
Result<SourceModel> portable_source_model(std::string_view language, const input::Input& input);

}  // namespace varkle::collectors::model
