#pragma once
// What the analysis of one Python, TypeScript or TSX file yields, and what the portable rules read after the
// files' facts are merged in file order. Positions come from the grammar parser: line = row + 1, column = byte
// column + 1; byte offsets index the captured text.

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "report/model/location.hpp"

namespace varkle::portable {

struct SourceError {
    std::string message;
    report::Location location;

    friend bool operator==(const SourceError&, const SourceError&) = default;
};

struct Parameter {
    std::string name;  // white space removed
    std::string type;  // the annotation with white space removed; empty without one

    friend bool operator==(const Parameter&, const Parameter&) = default;
};

struct ByteRange {
    std::uint64_t start = 0;
    std::uint64_t end = 0;  // exclusive

    friend bool operator==(const ByteRange&, const ByteRange&) = default;
};

// A run of the token list of the facts that hold it: [first, end).
struct TokenRange {
    std::uint64_t first = 0;
    std::uint64_t end = 0;

    std::uint64_t size() const { return end - first; }

    friend bool operator==(const TokenRange&, const TokenRange&) = default;
};

// One function, method, lambda or arrow function that has a body. Fields the run's needs do not ask for keep
// their empty values.
struct FunctionFact {
    std::string symbol;  // the declared name, or "<anonymous>"
    report::Location location;
    std::vector<Parameter> parameters;  // receivers (self, cls, this) included
    std::uint64_t lines = 0;            // body rows holding a substantive leaf
    std::uint64_t comments = 0;         // rows of the function holding a comment and no code
    TokenRange tokens;                  // the normalised leaf kinds of the body, in `Facts::tokens`
    ByteRange body_range;

    friend bool operator==(const FunctionFact&, const FunctionFact&) = default;
};

// One class that has a body.
struct ClassFact {
    std::string symbol;
    report::Location location;
    std::uint64_t fields = 0;
    std::uint64_t methods = 0;
    std::uint64_t method_lines = 0;
    std::uint64_t operations = 0;  // methods that are neither constructors nor accessors

    friend bool operator==(const ClassFact&, const ClassFact&) = default;
};

// In the facts of one file, records stand in the document order of their nodes' starts.
struct Facts {
    std::vector<FunctionFact> functions;
    std::vector<ClassFact> classes;
    // The normalised leaf kinds of the function bodies in document order, each leaf once: a nested body's leaves
    // are a run inside its enclosing body's, so each function's list is a range of this one and the lists cost
    // no more than the file's leaves however deeply the functions nest.
    std::vector<std::string> tokens;

    std::span<const std::string> tokens_of(const FunctionFact& function) const {
        return std::span<const std::string>(tokens).subspan(function.tokens.first, function.tokens.size());
    }

    friend bool operator==(const Facts&, const Facts&) = default;
};

struct SourceStats {
    std::uint64_t syntax_nodes = 0;       // every node of the tree, root included
    std::uint64_t functions = 0;          // nodes that count as functions, with or without a fact
    std::uint64_t normalized_tokens = 0;  // the summed token-list lengths of the file's facts

    friend bool operator==(const SourceStats&, const SourceStats&) = default;
};

// The result for one file: facts and statistics with an error for each nest of functions too deep to compare,
// or (with both empty) its one error.
struct SourceAnalysis {
    Facts facts;
    std::vector<SourceError> errors;
    SourceStats stats;

    friend bool operator==(const SourceAnalysis&, const SourceAnalysis&) = default;
};

}  // namespace varkle::portable
