#pragma once
// Owning handles for a tree-sitter parser and the trees it returns. Both are move-only; the tree is
// independent of the parser that made it and of the text, which the caller keeps alive for node texts.

#include <tree_sitter/api.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace varkle::treesitter {

class Tree {
public:
    explicit Tree(TSTree* tree) : tree_(tree) {}
    ~Tree();
    Tree(Tree&& other) noexcept : tree_(other.tree_) { other.tree_ = nullptr; }
    Tree& operator=(Tree&& other) noexcept;
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    TSNode root() const { return ts_tree_root_node(tree_); }

private:
    TSTree* tree_;
};

// How much work one parse may do: `base` plus `per_byte` for each byte of the text the runtime has read so far. Work
// is counted in bytes the runtime allocates; the steps of its loops that allocate nothing, and the characters the
// Python grammar's scanner moves over, are weighed in the same unit, and work done in error recovery counts four
// times (parser.cpp). On some texts a parse costs the square of what it has read (a recovery that rebuilds its error
// node at each step, readings of an ambiguous text compared whole at each reduction); held to what it has read, such
// a parse is cut after the same work however long the file.
// `per_byte` is set by the costliest valid code. Ordinary code costs at most about 200 per byte (every file of
// Django, the Python standard library, rxjs, TypeScript's lib*.d.ts and @types/node); nesting of every kind
// measured, to any depth, under 1,150; generic calls with type arguments one or two deep chained and summed
// (`a.b<T>(c).d<U>(e)`, `g<A>(c) - g<B>(d)`, `g<Map<K, V>>(c)`, 30 to 1,000 to a line, at any size) 1,300 to
// 1,920, and 2,400 with no spaces (`v=g<A>(c)-g<B>(d)...`). TypeScript comparisons that also read as type arguments
// cost more the more of them a line chains, as the runtime follows the readings at once, and compares and merges
// them, without bound: no allowance admits every valid text. Generic calls whose type arguments nest three deep
// (`g<A<B<C>>>(c) - ...`) also cost more the more a line holds: 1,870 at 4 to a line, 2,820 at 7, 3,890 at 21, 4,450
// at 1,000. A rate that admitted them would let every other costly text do nearly twice the work of the densest
// generic code (the three-deep calls themselves take 1.2 to 1.3 times its time).
// 2,560 admits the shallower generic forms and cuts, in 1 MB files, past about 13 to a line (`a<b>-`), 9
// (`a<b,c>-`), 5 (`a<b><c>-`), 2 (`a<b><c><d><e><f><g>-`), 140 (`a<-`), 6 three-deep generic calls (15 of
// `sum<Array<Map<string, number>>>(a) + ...`; 5 and 12 without spaces). The parse is cut at the first step of the
// runtime after its work exceeds the budget.
struct WorkBudget {
    std::uint64_t base = std::uint64_t{32} << 20;
    std::uint64_t per_byte = 2560;

    std::uint64_t allowed_after(std::uint64_t bytes_read) const { return base + per_byte * bytes_read; }
};

// What a parse gives.
struct Parse {
    // Syntax errors do not prevent a tree: they appear as ERROR and MISSING nodes in it. Empty when no language
    // is set, when the parse exceeds its step budget (the runtime's error recovery can cycle without end on some
    // malformed input, so a parse may take a fixed number of steps plus a number proportional to the text's size,
    // far above what real code needs), or when it exceeds its work budget.
    std::optional<Tree> tree;
    // The parse was abandoned for doing more work than its budget allows: the text is no code the parser can
    // read in reasonable time, which its callers report as a syntax error.
    bool out_of_work = false;
    // The work of the parse (until it was abandoned), as its budget counts it.
    std::uint64_t work = 0;
};

class Parser {
public:
    explicit Parser(WorkBudget budget = {});
    ~Parser();
    Parser(Parser&& other) noexcept;
    Parser& operator=(Parser&& other) noexcept;
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    // False when the grammar's ABI does not fit the runtime.
    bool set_language(const TSLanguage* language);
    // Parses UTF-8 text without a previous tree. Both budgets count work, not time, and every parse starts from a
    // runtime parser of its own (one reused would keep its pools and buffers, and allocate less the more it had
    // parsed), so the outcome depends on the text alone: the same on every run, on any thread, after any files.
    Parse parse(std::string_view text);

private:
    TSParser* parser_;
    const TSLanguage* language_ = nullptr;
    bool used_ = false;  // parser_ has parsed, and is replaced before the next parse
    WorkBudget budget_;
};

}  // namespace varkle::treesitter
