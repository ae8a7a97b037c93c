#pragma once
// The limit on how deeply functions and classes of a Python, TypeScript or TSX file may nest. Several measures
// hold, for each function or class, a list or a text that takes in everything nested in it, so their cost grows
// with the square of the depth; a file nested deeper than any real code comes near is refused instead, as the
// Rust lexer refuses delimiters nested too deeply.

#include <cstddef>
#include <string_view>
#include <vector>

namespace varkle::treesitter {

inline constexpr std::size_t kMaxDefinitionNesting = 256;

inline constexpr std::string_view kDefinitionsNestedTooDeeply = "functions and classes nested too deeply";

// The limit on how deeply functions may nest while their bodies are compared for duplicates: a function inside
// this many others is then no function of its own, its tokens counted in those around it. Each body is compared
// as a token list that takes in everything nested in it, so the comparison's work is the file's tokens times
// their depth; real code nests a handful of functions deep.
inline constexpr std::size_t kMaxComparedFunctionNesting = 32;

inline constexpr std::string_view kFunctionsNestedTooDeeply = "functions nested too deeply";

// Counts, along a walk that already visits the tree's nodes in pre-order, the functions and classes that enclose
// each node, so the limit costs no walk of its own.
class DefinitionNesting {
public:
    // Called for each node in walk order with its depth (anything that grows from a node to its children) and
    // whether it is a function or class: whether it is one nested inside kMaxDefinitionNesting others.
    bool too_deep(std::size_t depth, bool definition) {
        while (!open_depths_.empty() && open_depths_.back() >= depth) open_depths_.pop_back();
        if (!definition) return false;
        open_depths_.push_back(depth);
        return open_depths_.size() > kMaxDefinitionNesting;
    }

private:
    std::vector<std::size_t> open_depths_;  // of the definitions that enclose the current node, outermost first
};

}  // namespace varkle::treesitter
