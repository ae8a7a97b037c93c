#pragma once
// The recursive-descent parser over the significant tokens of one file. Internal to src/rust.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rust/parser.hpp"
#include "rust/syntax.hpp"

namespace varkle::rust {

struct ParseFailure {
    std::string message;
    std::uint32_t at;  // token index; tokens().size() means the end of input
};

// Expression restrictions: a struct literal may not follow a path in a condition or scrutinee.
struct Restrict {
    bool no_struct = false;
};

enum class ItemContext : std::uint8_t { Module, Block, Trait, Impl, Foreign };

class Parser {
public:
    explicit Parser(File& file)
        : file_(file), toks_(file.tokens_), end_(static_cast<std::uint32_t>(file.tokens_.size())) {}
    const Node* parse_root();
    // The root of the next part of at least `tokens` tokens of top-level items (see parse_file_in_parts); the
    // previous part's nodes are gone.
    const Node* parse_part(std::uint32_t tokens);
    bool parsed_all() const { return at_end(); }

private:
    friend struct DepthGuard;
    // ---- cursor ----
    bool at_end() const { return pos_ >= end_; }
    const Token& tok(std::uint32_t i) const { return toks_[i]; }
    std::string_view text(std::uint32_t i) const;
    bool is_punct(char c, std::uint32_t at) const;
    bool is_punct(char c) const { return is_punct(c, pos_); }
    // A multi-character operator written with adjacent punctuation characters.
    bool is_op(std::string_view op, std::uint32_t at) const;
    bool is_op(std::string_view op) const { return is_op(op, pos_); }
    // Exactly the operator (not the start of a longer one from `longer`).
    bool is_single(char c, std::uint32_t at) const;
    bool is_single(char c) const { return is_single(c, pos_); }
    bool is_keyword(std::string_view word, std::uint32_t at) const;
    bool is_keyword(std::string_view word) const { return is_keyword(word, pos_); }
    bool is_ident(std::uint32_t at) const;  // an identifier that is not a reserved keyword
    bool is_ident() const { return is_ident(pos_); }
    bool is_lifetime(std::uint32_t at) const { return at < end_ && toks_[at].kind == TokenKind::Lifetime; }
    bool is_literal(std::uint32_t at) const { return at < end_ && toks_[at].kind == TokenKind::Literal; }
    bool is_open(Delimiter d, std::uint32_t at) const {
        return at < end_ && toks_[at].kind == TokenKind::Open && toks_[at].delim == d;
    }
    bool is_open(Delimiter d) const { return is_open(d, pos_); }
    bool is_open_any(std::uint32_t at) const { return at < end_ && toks_[at].kind == TokenKind::Open; }
    bool eat_op(std::string_view op);
    void expect_op(std::string_view op);
    bool eat_keyword(std::string_view word);
    void expect_keyword(std::string_view word);
    std::uint32_t expect_ident();
    std::uint32_t expect_ident_or_underscore();
    void set_spacing(std::uint32_t at, std::uint32_t length);
    // Enter the group whose open delimiter is at pos_; returns the saved limit.
    std::uint32_t enter(Delimiter d);
    void leave(std::uint32_t saved);
    std::uint32_t skip_group();  // skips the group at pos_, returns its open token index
    [[noreturn]] void fail(std::string message) const;
    [[noreturn]] void fail_at(std::string message, std::uint32_t at) const;
    [[noreturn]] void unexpected(std::string_view expected) const;

    // ---- nodes ----
    Node* make(Kind kind, std::uint32_t first);
    Node* finish(Node* node) const;
    void add(Node* parent, Role role, Node* child);
    void add_all(Node* parent, Role role, const std::vector<Node*>& children);
    void lay_out_children(Node* root);
    // Children placed before those already added, in the order given, each with the role it already has.
    void prepend(Node* node, const std::vector<Node*>& front);
    void prepend_attrs(Node* node, const std::vector<Node*>& attrs, std::uint32_t first);
    // The node's one child while parsing, or nullptr when it has none or several.
    Node* only_child(Node* node);
    // The first child with the role while parsing, or nullptr.
    Node* pending_child(const Node* node, Role role) const;
    static bool has_children(const Node* node) { return node->children.last_ != nullptr; }
    // While parsing: the child added to the same parent just before `node`, or nullptr.
    Node* previous_sibling(const Node* node) const;
    void set_previous_sibling(Node* node, const Node* previous);

    // ---- attributes and items ----
    std::vector<Node*> outer_attrs();
    void inner_attrs(Node* parent);
    Node* attribute(bool inner);
    bool at_outer_attr() const;
    bool at_inner_attr() const;
    Node* visibility();
    bool item_start(ItemContext context) const;
    Node* item(std::vector<Node*> attrs, std::uint32_t first, ItemContext context);
    void items_until_end(Node* parent, ItemContext context);
    void next_item(Node* parent, ItemContext context);
    void reserve_nodes(std::size_t tokens);
    Node* use_tree();
    Node* fn_item(Node* item, ItemContext context);
    Node* signature();
    Node* fn_param();
    Node* abi();
    Node* struct_item(Node* item, Kind kind);
    void named_fields(Node* parent);
    void tuple_fields(Node* parent);
    Node* enum_item(Node* item);
    Node* trait_item(Node* item);
    Node* impl_item(Node* item);
    Node* type_alias(Node* item);
    Node* const_item(Node* item);
    Node* static_item(Node* item);
    Node* mod_item(Node* item);
    Node* foreign_mod(Node* item);
    Node* macro_item(Node* item);
    bool at_macro_call() const;  // a path followed by `!` and a group (or an identifier, for macro_rules)

    // ---- generics, types and paths ----
    Node* generics_opt();
    Node* where_opt();
    Node* lifetime_node();
    Node* bound_lifetimes_opt();
    void bounds(Node* parent, bool allow_plus = true);
    Node* bound();
    bool at_bound_start() const;
    Node* type(bool allow_plus = true);
    Node* type_inner(bool allow_plus);
    Node* bare_fn_type(std::uint32_t first, Node* lifetimes);
    Node* path_type(std::uint32_t first, bool allow_plus);
    // style: 0 = module path (no arguments), 1 = type path, 2 = expression path (turbofish only)
    Node* path(int style);
    Node* qself();  // at `<`
    Node* angle_args(bool turbofish);
    Node* paren_args();
    Node* generic_arg();
    // Where the look-ahead from the `<` at `open` ends: just after its matching `>`, or at the `;`, `{` or end
    // of group that comes first. Every `<` passed is remembered with its own end and stepped over later, so the
    // look-aheads of deeply nested arguments cost linear time in all, not depth times length.
    std::uint32_t angle_lookahead_end(std::uint32_t open);
    Node* return_type_opt(bool allow_plus = true);
    bool at_path_start(std::uint32_t at) const;

    // ---- patterns ----
    Node* pattern_top();       // alternatives, leading `|` allowed
    Node* pattern_no_alt();
    Node* pattern_range_end();
    Node* pattern_path_tail(Node* path_node, Node* qself_node, std::uint32_t first);
    Node* field_pattern();

    // ---- statements and expressions ----
    Node* block();
    Node* statement();
    Node* expr(Restrict r = {});
    Node* assign_expr(Restrict r, Node* lhs);
    Node* range_expr(Restrict r, Node* lhs);
    Node* binary_expr(Restrict r, int min_prec, Node* lhs);
    Node* unary_expr(Restrict r);
    Node* postfix_expr(Restrict r, Node* e);
    Node* primary_expr(Restrict r);
    Node* expr_early();
    Node* if_expr(std::vector<Node*> attrs, std::uint32_t first);
    Node* match_expr(std::vector<Node*> attrs, std::uint32_t first);
    Node* closure(std::vector<Node*> attrs, std::uint32_t first);
    Node* path_expr_tail(Restrict r, Node* qself_node, Node* path_node, std::uint32_t first, std::vector<Node*> attrs);
    Node* struct_expr(Node* e);
    Node* labeled(std::vector<Node*> attrs, std::uint32_t first);
    Node* block_like(std::vector<Node*> attrs, std::uint32_t first);  // if/match/loop/while/for/block forms or null
    void call_args(Node* parent, Role role);
    // At the first element of an array: a long list of plain literals (`1, -2.5, 'c', true, ...`) becomes the
    // array's compact elements, and the cursor moves to the end of the group. False leaves everything as it was.
    bool compact_literal_elements(Node* array);
    bool plain_literal(std::uint32_t at) const;
    bool at_expr_start(std::uint32_t at) const;
    bool at_range_end_start(Restrict r) const;
    int binary_op(std::uint32_t at, std::uint32_t* length, bool* assign) const;
    static bool block_like_kind(const Node* e);

    File& file_;
    TokenVector& toks_;
    // Children added, counted for the file's child array; a node added twice (moved to a new parent) counts twice.
    std::size_t links_ = 0;
    std::uint32_t pos_ = 0;
    std::uint32_t end_;
    int depth_ = 0;
    // Compact element lists met so far; the array node keeps its list's index in `token` until the lay-out.
    struct PendingRun {
        std::uint32_t first_token;
        std::uint32_t stop_token;
        std::uint32_t count;
        std::uint32_t negated;
    };
    std::vector<PendingRun> compact_runs_;
    static constexpr std::uint8_t kCompactMark = 0xFF;  // in `op_length` of an array with a compact list
    struct AngleEnd {
        std::uint32_t end_plus_one;  // 0: no look-ahead reached this `<` yet
        std::uint32_t closed;        // ends after a matching `>`
    };
    // By the token index of a `<`, zeroed. Untouched pages cost nothing until a look-ahead writes them, unlike a
    // node per `<` in a hash map, which a deeply nested generic makes millions of.
    sys::LargeArray<AngleEnd> angle_ends_;
    AngleEnd& angle_end(std::uint32_t open);
};

struct DepthGuard {
    explicit DepthGuard(Parser& parser);
    ~DepthGuard() { --parser_.depth_; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
    Parser& parser_;
};

}  // namespace varkle::rust
