#pragma once
// The Rust syntax tree.
//
// Usage:
//     ParseResult parsed = parse_file(text);                  // parser.hpp
//     if (!parsed) report(parsed.error().message, parsed.error().position);
//     const File& file = *parsed.file();
//     for (const Child& c : file.root().children)             // Attr* then Item*
//         if (c.node->kind == Kind::ItemFn) use(file.name_text(c.node->name), file.span(*c.node));
//     walk(file.root(), visitor);                              // walk.hpp: every node, depth first
//     std::string text = token_text(file, node);               // printer.hpp
//
// A parsed file (`File`) owns the significant tokens of its text (`Token`: comments and whitespace dropped, doc
// comments kept, every punctuation character its own token), a line table for their positions, and the nodes
// of the syntax tree (`Node`) with their child lists in one arena. It keeps a copy of the text, or, when parsed
// in place, refers to the caller's. Nodes are referred to by pointer; keep the `FilePtr` alive (and the text,
// when parsed in place) as long as any node is used.
//
// Every node has a `Kind`, a token range [first, last) into `File::tokens()`, flags, token indices (`name`,
// `token`) and its children in source order, each with the `Role` (`Node::role`) that says what it is to its
// parent. The table below lists, per kind, the roles of its children, the meaning of
// `name` and `token`, and its flags. "*" marks a role that may occur several times, "?" one that may be absent.
// Attributes (role Attr*) may appear on nearly every node; they come first among the children.
//
// File            Attr* (inner attributes of the file), Item*
// Attribute       Path (the attribute's path; absent for a doc comment), Value? (expression of `#[path = value]`);
//                 flags: Inner, Doc, MetaList (`#[path(...)]`, `token` = the list's open delimiter),
//                 MetaNameValue; a doc comment has `token` = the comment token (see doc_text()).
// Visibility      `pub`, `pub(crate)`, `pub(self)`, `pub(super)`, `pub(in Path)` (role Path).
//
// Items (every item: Attr*, Vis?; `name` = its identifier token unless stated):
// ItemConst       Generics?, Type?, Value?, Where?    (`name` may be `_`; an associated const may lack Value)
// ItemEnum        Generics?, Where?, Variant*
// ItemExternCrate `token` = the `as` rename identifier (or npos)
// ItemFn          Sig, Body? (Block; absent for a required trait function or a foreign function); flag Default.
//                 Functions of traits, impls and extern blocks are ItemFn nodes too (role Item of their parent).
//                 The inner attributes at the head of a body are Attr children (flag Inner) of its Block.
// ItemForeignMod  Abi, Item* (foreign functions, statics, types, macros); flag Unsafe; no name
// ItemImpl        Generics?, Trait? (Path of `impl Trait for`), SelfType (a type), Where?, Item*;
//                 flags Unsafe, Default, Negative (`impl !Trait for`), Const; no name
// ItemMacro       Path, `token` = open delimiter of the macro's group; `name` = the defined name for
//                 `macro_rules! name { ... }` (else npos); flag Semi when a `;` follows
// ItemMod         Item* when written with a block (flag Content); inner attributes are Attr children with
//                 flag Inner; flag Unsafe
// ItemStatic      Type, Value?; flags Mut, Safe, Unsafe
// ItemStruct      Generics?, Where?, Field*; flags Tuple (`struct S(A, B);`), Unit (`struct S;`)
// ItemTrait       Generics?, Bound* (supertraits), Where?, Item* (functions, consts, types, macros);
//                 flags Unsafe, Auto, Const
// ItemTraitAlias  Generics?, Bound*, Where?
// ItemType        Generics?, Bound* (associated type bounds), Where?, Type? (absent for an associated type
//                 declaration without default); flag Default
// ItemUnion       as ItemStruct (named fields only)
// ItemUse         Tree (the use tree); flag LeadingColon for `use ::a;`
// ItemVerbatim    an item kept only as tokens (`macro name(...) {...}` declarative macros 2.0)
//
// UsePath         `name` = segment, Tree (the rest)          UseName    `name`
// UseRename       `name`, `token` = the alias identifier      UseGlob    `*`
// UseGroup        Tree*
//
// Field           Attr*, Vis?, `name` (npos for a tuple field), Type, Value? (default value)
// Variant         Attr*, Vis?, `name`, Field*, Discriminant? (expression); flags Tuple, Unit
//
// Signature       `name`; `token` = the `fn` keyword; Abi?, Generics?, Param* (Receiver, FnParam or Variadic, in
//                 order), Return?, Where?; flags Const, Async, Unsafe, Safe. The node starts at the first
//                 qualifier (`const`, `async`, `unsafe`, `safe`, `extern`) or at `fn`.
// Receiver        Lifetime?, Type? (explicit type in `self: Type`); flags Ref (`&self`), Mut (`&mut self`),
//                 MutBinding (`mut self`); `name` = the `self` token
// FnParam         Attr*, Pat, Type (Pat is absent for an anonymous parameter of an old-style trait function)
// Variadic        Attr*, Pat? (`args: ...`); the C-variadic tail `...`
// ReturnType      Type (the node spans `-> Type`)
// Abi             `token` = the ABI string literal (or npos for a bare `extern`)
//
// Generics        Param* (LifetimeParam, TypeParam, ConstParam); spans `<...>`; the where clause is separate
// LifetimeParam   Attr*, Lifetime, Bound* (lifetimes)
// TypeParam       Attr*, `name`, Bound*, Default? (type)
// ConstParam      Attr*, `name`, Type, Default? (a literal, a block, or a path read as a type)
// WhereClause     Predicate* (PredicateType: BoundLifetimes?, Type, Bound*; PredicateLifetime: Lifetime, Bound*)
// BoundLifetimes  Param* (LifetimeParam): `for<'a, 'b>`
// TraitBound      BoundLifetimes?, Path; flags Maybe (`?Sized`), Const (`const`/`~const`), Async, Paren, Negative
// Lifetime        `token` = the lifetime token ('a, 'static, '_); also used for labels
// PreciseCapture  `use<'a, T>` bound (tokens only)
//
// Types: TypeArray (Elem, Len), TypeBareFn (BoundLifetimes?, Abi?, Param* (BareFnArg: Attr*, `name`?, Type),
//        Variadic?, Return?; flag Unsafe), TypeImplTrait (Bound*), TypeInfer (`_`), TypeMacro (Path, `token`),
//        TypeNever (`!`), TypeParen (Elem), TypePath (QSelf?, Path), TypePtr (Elem; flags Const, Mut),
//        TypeReference (Lifetime?, Elem; flag Mut), TypeSlice (Elem), TypeTraitObject (Bound*; flag Dyn),
//        TypeTuple (Elem*; `()` is the empty tuple)
//
// Paths: Path (Segment*; flag LeadingColon). PathSegment (`name`; Args? = AngleArgs or ParenArgs).
//        AngleArgs (Arg*: a type, a Lifetime, a const expression (ExprLit, negated ExprUnary, ExprBlock),
//        AssocType (`name`, Args?, Type),
//        AssocConst (`name`, Args?, Value), Constraint (`name`, Args?, Bound*); flag Turbofish for `::<`).
//        ParenArgs (Param* types, Return?): `Fn(A, B) -> C`.
//        QSelf (Type, Trait? Path): the `<T as Trait>` part of `<T as Trait>::Name`; the Path that follows
//        it in the parent (TypePath, ExprPath, PatPath, ...) holds only the segments after `>::`.
//
// Block           Attr* (inner attributes), Stmt* (Local, StmtExpr, StmtMacro, or an item node)
// Local           Attr*, Pat, Type?, Init? (expression), Else? (Block): `let pat: T = init else { ... };`
// StmtExpr        Expr; flag Semi when the statement ends with `;`. The statement's outer attributes are Attr
//                 children of the expression. An empty statement (a lone `;`) is a StmtExpr holding an empty
//                 ExprVerbatim, with flag Semi.
// StmtMacro       Attr*, Path, `token` = open delimiter; flag Semi
//
// Expressions (every expression: Attr* first; Label? = a Lifetime node for `'a:`):
// ExprArray (Elem*), ExprAssign (Lhs, Rhs: `=` only), ExprAsync (Body Block; flag Move),
// ExprAwait (Operand), ExprBinary (Lhs, Rhs; `token` = first operator token, operator() gives its text;
//   compound assignments `+=` etc. are binary), ExprBlock (Label?, Body Block), ExprBreak (Label?, Value?),
// ExprCall (Callee, Arg*), ExprCast (Operand, Type), ExprClosure (BoundLifetimes?, Param* (patterns),
//   Return?, Body; flags Move, Async, Static, Const), ExprConst (Body Block), ExprContinue (Label?),
// ExprField (Operand, `name` = member token: identifier or integer; see member()), ExprForLoop (Label?,
//   Pat, Iter, Body Block), ExprIf (Cond, Then Block, Else? = ExprIf or ExprBlock), ExprIndex (Operand,
//   Index), ExprInfer (`_`), ExprLet (Pat, Value: `let` in conditions), ExprLit (`token` = the literal, or
//   the `true`/`false` identifier), ExprLoop (Label?, Body Block), ExprMacro (Path, `token`),
// ExprMatch (Scrutinee, Attr* inner, Arm*), ExprMethodCall (Receiver, `name` = method, Args? turbofish
//   AngleArgs, Arg*), ExprParen (Expr), ExprPath (QSelf?, Path), ExprRange (Start?, End?; flag Closed for
//   `..=`), ExprRawAddr (Operand; flags Const, Mut: `&raw const x`), ExprReference (Operand; flag Mut),
// ExprRepeat (Elem, Len), ExprReturn (Value?), ExprStruct (QSelf?, Path, Field* (FieldValue: Attr*,
//   `name` = member, Value; flag Shorthand), Rest? (the base after `..`); flag Rest when `..` is written),
// ExprTry (Operand: `x?`), ExprTryBlock (Body), ExprTuple (Elem*), ExprUnary (Operand; `token` = `-`, `!` or
//   `*`), ExprUnsafe (Body Block), ExprWhile (Label?, Cond, Body Block), ExprYield (Value?), ExprBecome
//   (Value), ExprVerbatim (tokens only; an empty statement's expression is an empty ExprVerbatim)
// Arm             Attr*, Pat, Guard? (expression), Body (expression)
//
// Patterns: PatIdent (`name`; Sub? pattern after `@`; flags Ref, Mut), PatLit (Expr: a literal, a negated
//   literal or a const block), PatMacro (Path, `token`), PatOr (Elem*), PatParen (Pat), PatPath (QSelf?,
//   Path), PatRange (Start?, End?; flag Closed), PatReference (Pat; flag Mut), PatRest (`..`), PatSlice
//   (Elem*), PatStruct (QSelf?, Path, Field* (FieldPat: Attr*, `name` = member, Pat; flag Shorthand);
//   flag Rest), PatTuple (Elem*), PatTupleStruct (QSelf?, Path, Elem*), PatType (Pat, Type: a typed closure
//   parameter), PatWild (`_`), PatBox (Pat)

#include <cstddef>
#include <cstdint>
#include <deque>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rust/arena.hpp"
#include "rust/lexer.hpp"
#include "rust/line_table.hpp"
#include "sys/large_memory.hpp"

namespace varkle::rust {

inline constexpr std::uint32_t npos = 0xFFFFFFFFu;

struct Span {
    Position start;
    Position end;           // just after the last character
    std::uint32_t begin = 0;  // byte offsets into the captured text
    std::uint32_t stop = 0;
};

enum class TokenKind : std::uint8_t { Ident, Lifetime, Literal, Punct, Open, Close, DocComment };
enum class Delimiter : std::uint8_t { Parenthesis, Brace, Bracket, None };

// 8 bytes: the offset, kind and flags, and one 16-bit field whose meaning follows the kind; line and column come
// from the file's line table, and the end and partner, which the field may not hold, from the file's tokens
// (`TokenVector::stop`, `TokenVector::partner`).
struct Token {
    std::uint32_t begin = 0;         // byte offset into the captured text
    TokenKind kind : 3 = TokenKind::Punct;
    LiteralKind literal : 4 = LiteralKind::Int;
    bool raw : 1 = false;            // raw identifier `r#name` / raw lifetime `'r#a`
    bool joint : 1 = false;          // punctuation directly followed by another punctuation character in the source
    Delimiter delim : 2 = Delimiter::None;
    DocStyle doc : 2 = DocStyle::None;  // doc comments
    std::uint8_t spacing : 2 = 0;    // set by the parser, see File::spacing
    // Punct: the character. Open/Close: how many tokens away the matching delimiter is. Any other kind: the
    // length in bytes. kFar when the distance or length does not fit: the file's tokens keep it aside.
    std::uint16_t extent = 0;

    static constexpr std::uint16_t kFar = 0xFFFF;

    bool is_delimiter() const { return kind == TokenKind::Open || kind == TokenKind::Close; }
    // The character of a Punct, Open or Close token; 0 for any other kind.
    char punct() const {
        if (kind == TokenKind::Punct) return static_cast<char>(extent);
        if (!is_delimiter()) return 0;
        return (kind == TokenKind::Open ? "({[" : ")}]")[static_cast<int>(delim)];
    }
};
static_assert(sizeof(Token) == 8, "a token is 8 bytes: large files hold tens of millions");

struct Problem;

// The significant tokens of a file, with the ends and partners that do not fit in a token: tokens longer than
// kFar bytes and delimiters kFar or more tokens from their partner are few, so they are looked up by index.
class TokenVector {
public:
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    const Token* begin() const { return items_.data(); }
    const Token* end() const { return items_.data() + items_.size(); }
    const Token& front() const { return items_.front(); }
    const Token& back() const { return items_.back(); }
    const Token& operator[](std::size_t index) const { return items_[index]; }
    Token& operator[](std::size_t index) { return items_[index]; }

    // The byte offset just after token `index`.
    std::uint32_t stop(std::size_t index) const {
        const Token& t = items_[index];
        if (t.kind == TokenKind::Punct || t.is_delimiter()) return t.begin + 1;
        return t.extent != Token::kFar ? t.begin + t.extent : far(index);
    }
    // Open/Close: the index of the matching delimiter; npos for any other kind.
    std::uint32_t partner(std::size_t index) const {
        const Token& t = items_[index];
        if (!t.is_delimiter()) return 0xFFFFFFFFu;
        if (t.extent == Token::kFar) return far(index);
        const auto at = static_cast<std::uint32_t>(index);
        return t.kind == TokenKind::Open ? at + t.extent : at - t.extent;
    }

private:
    friend bool tokenize(std::string_view, std::size_t, TokenVector&, Problem&, std::uint64_t);
    std::uint32_t far(std::size_t index) const;

    std::vector<Token, sys::LargeAllocator<Token>> items_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> far_;  // (token index, stop or partner), by index
};

enum class Kind : std::uint8_t {
    File, Attribute, Visibility,
    ItemConst, ItemEnum, ItemExternCrate, ItemFn, ItemForeignMod, ItemImpl, ItemMacro, ItemMod, ItemStatic,
    ItemStruct, ItemTrait, ItemTraitAlias, ItemType, ItemUnion, ItemUse, ItemVerbatim,
    UsePath, UseName, UseRename, UseGlob, UseGroup,
    Field, Variant,
    Signature, Receiver, FnParam, Variadic, ReturnType, Abi,
    Generics, LifetimeParam, TypeParam, ConstParam, WhereClause, PredicateType, PredicateLifetime,
    BoundLifetimes, TraitBound, Lifetime, PreciseCapture,
    TypeArray, TypeBareFn, BareFnArg, TypeImplTrait, TypeInfer, TypeMacro, TypeNever, TypeParen, TypePath,
    TypePtr, TypeReference, TypeSlice, TypeTraitObject, TypeTuple,
    Path, PathSegment, AngleArgs, ParenArgs, AssocType, AssocConst, Constraint, QSelf,
    Block, Local, StmtExpr, StmtMacro,
    ExprArray, ExprAssign, ExprAsync, ExprAwait, ExprBinary, ExprBlock, ExprBreak, ExprCall, ExprCast,
    ExprClosure, ExprConst, ExprContinue, ExprField, ExprForLoop, ExprIf, ExprIndex, ExprInfer, ExprLet,
    ExprLit, ExprLoop, ExprMacro, ExprMatch, ExprMethodCall, ExprParen, ExprPath, ExprRange, ExprRawAddr,
    ExprReference, ExprRepeat, ExprReturn, ExprStruct, ExprTry, ExprTryBlock, ExprTuple, ExprUnary,
    ExprUnsafe, ExprWhile, ExprYield, ExprBecome, ExprVerbatim,
    Arm, FieldValue,
    PatIdent, PatLit, PatMacro, PatOr, PatParen, PatPath, PatRange, PatReference, PatRest, PatSlice, PatStruct,
    PatTuple, PatTupleStruct, PatType, PatWild, PatBox, FieldPat,
};

enum class Role : std::uint8_t {
    Attr, Vis, Item, Generics, Where, Sig, Body, Field, Variant, Discriminant, Bound, Type, Value, Path, Trait,
    SelfType, Abi, Param, Return, Tree, Stmt, Pat, Init, Else, Expr, Operand, Lhs, Rhs, Callee, Arg, Receiver,
    Args, Index, Cond, Then, Label, Scrutinee, Arm, Guard, Elem, Len, Rest, Start, End, QSelf, Segment,
    Lifetime, Default, BoundLifetimes, Sub, Iter, Predicate,
};

namespace flag {
inline constexpr std::uint32_t Inner = 1u << 0;
inline constexpr std::uint32_t Doc = 1u << 1;
inline constexpr std::uint32_t MetaList = 1u << 2;
inline constexpr std::uint32_t MetaNameValue = 1u << 3;
inline constexpr std::uint32_t Mut = 1u << 4;
inline constexpr std::uint32_t Ref = 1u << 5;
inline constexpr std::uint32_t Const = 1u << 6;
inline constexpr std::uint32_t Async = 1u << 7;
inline constexpr std::uint32_t Unsafe = 1u << 8;
inline constexpr std::uint32_t Safe = 1u << 9;
inline constexpr std::uint32_t Default = 1u << 10;
inline constexpr std::uint32_t Auto = 1u << 11;
inline constexpr std::uint32_t Move = 1u << 12;
inline constexpr std::uint32_t Static = 1u << 13;
inline constexpr std::uint32_t Dyn = 1u << 14;
inline constexpr std::uint32_t Maybe = 1u << 15;
inline constexpr std::uint32_t Negative = 1u << 16;
inline constexpr std::uint32_t Semi = 1u << 17;
inline constexpr std::uint32_t LeadingColon = 1u << 18;
inline constexpr std::uint32_t Turbofish = 1u << 19;
inline constexpr std::uint32_t Shorthand = 1u << 20;
inline constexpr std::uint32_t Rest = 1u << 21;
inline constexpr std::uint32_t Content = 1u << 22;
inline constexpr std::uint32_t Tuple = 1u << 23;
inline constexpr std::uint32_t Unit = 1u << 24;
inline constexpr std::uint32_t Closed = 1u << 25;
inline constexpr std::uint32_t Paren = 1u << 26;
inline constexpr std::uint32_t MutBinding = 1u << 27;
// ExprField / FieldValue / FieldPat whose member is one half of a float token split in two (`x.0.1`).
inline constexpr std::uint32_t IndexLow = 1u << 28;
inline constexpr std::uint32_t IndexHigh = 1u << 29;
}  // namespace flag

struct Node;
struct CompactRun;

// A node has one parent, so the role it plays there is the node's own (`Node::role`), and a child is the node.
struct Child {
    const Node* node;
};
static_assert(sizeof(Child) == 8, "a child is its node: large files hold millions");

// A node's children: a run of the file's child array. Packed to four bytes, so that a node, whose other fields
// are four bytes or less, needs no padding: 36 bytes instead of 40.
//
// A long list of plain literal elements, negated or not (a generated data table), is kept compact instead: their
// nodes are
// made only when the list is first read as an array (`begin`, `operator[]`), once per list, so a table of
// millions of numbers costs no node of its own while nobody asks for its elements' addresses. `walk` and
// `Node::child`/`Node::all` for other roles read such a list without making its nodes.
#pragma pack(push, 4)
class ChildList {
public:
    const Child* begin() const { return compact() ? materialize() : data_; }
    const Child* end() const { return begin() + size(); }
    std::reverse_iterator<const Child*> rbegin() const { return std::reverse_iterator<const Child*>(end()); }
    std::reverse_iterator<const Child*> rend() const { return std::reverse_iterator<const Child*>(begin()); }
    std::size_t size() const { return size_ & ~kCompact; }
    bool empty() const { return size() == 0; }
    const Child& operator[](std::size_t index) const { return begin()[index]; }
    // The compact literal elements of the list, or nullptr when every child is laid out.
    const CompactRun* compact_run() const { return compact() ? run_ : nullptr; }

private:
    friend class Parser;
    friend struct CompactRun;
    static constexpr std::uint32_t kCompact = 1u << 31;
    bool compact() const { return (size_ & kCompact) != 0; }
    const Child* materialize() const;
    // While parsing, the lists are linked through the nodes themselves, so they cost no memory of their own:
    // `last_` is the node's most recently added child, and `size_` the number, plus one, of the node's own
    // previous sibling in creation order (0: none).
    std::uint32_t size_ = 0;
    union {
        const Child* data_ = nullptr;
        Node* last_;
        const CompactRun* run_;
    };
};
#pragma pack(pop)

struct Node {
    Kind kind = Kind::ExprVerbatim;
    std::uint8_t op_length = 0;  // operator tokens of ExprBinary/ExprUnary/ExprRange/PatRange
    Role role = Role::Item;      // what the node is to its parent (the root has no parent)
    std::uint32_t flags = 0;
    std::uint32_t first = 0;  // first token index
    std::uint32_t last = 0;   // one past the last token index; first == last for an empty node
    std::uint32_t name = npos;
    std::uint32_t token = npos;
    ChildList children;  // in the file's arena

    bool has(std::uint32_t f) const { return (flags & f) != 0; }
    // The first child with the role, or nullptr.
    const Node* child(Role role) const;
    std::vector<const Node*> all(Role role) const;
};

// The elements of a compact child list: `leading` laid-out children (attributes), then `count` elements with role
// Elem from token `first_token` up to the list's closing delimiter `stop_token`, a comma between each two: an
// ExprLit for a literal (or `true`/`false`), an ExprUnary over an ExprLit (role Operand) for `-` and a literal.
struct CompactRun {
    const Child* leading = nullptr;
    std::uint32_t leading_count = 0;
    std::uint32_t first_token = 0;
    std::uint32_t stop_token = 0;
    std::uint32_t count = 0;
    std::uint32_t negated = 0;  // elements written with `-`
    const TokenVector* tokens = nullptr;

    // The nodes of one element, as the parser would have made them; they refer to each other, so they stay put.
    struct Element {
        Node node;
        Node operand;  // the literal of a negated element
        Child child{&operand};
        std::uint32_t next = 0;  // the token of the next element (stop_token after the last)
        Element() = default;
        Element(const Element&) = delete;
        Element& operator=(const Element&) = delete;
    };
    // Fills `out` with the element whose first token is `at`.
    void element_at(std::uint32_t at, Element& out) const;
    // Every child, the elements made on first use.
    const Child* children() const;

private:
    mutable std::once_flag made_;
    mutable sys::LargeArray<Node> nodes_;
    mutable sys::LargeArray<Child> children_;
};


static_assert(sizeof(Node) == 36, "a node is 36 bytes: large files hold millions");

class File {
public:
    std::string_view text() const { return text_; }
    const TokenVector& tokens() const { return tokens_; }
    const Node& root() const { return *root_; }

    // Source text of one token.
    std::string_view token_text(std::uint32_t index) const;
    // Identifier text as printed (a raw identifier keeps `r#`); empty for npos.
    std::string_view name_text(std::uint32_t index) const {
        return index == npos ? std::string_view{} : token_text(index);
    }
    // The span of a node: from its first token's start to its last token's end. An empty node is placed at
    // the start of the token at `first` with an empty range.
    Span span(const Node& node) const;
    Span token_span(std::uint32_t index) const;
    // Line and column of byte `offset` of the text.
    Position position(std::uint32_t offset) const { return lines_.position(offset); }

    // The value of a doc-comment attribute (the comment text without its `///`, `//!`, `/**`, `/*!` markers,
    // and without the carriage return of a CR LF line end).
    std::string doc_text(const Node& attribute) const;
    std::string doc_comment_text(std::uint32_t token) const;
    // The member of ExprField / FieldValue / FieldPat as text: an identifier or a decimal index.
    std::string member(const Node& node) const;
    // The operator of ExprBinary, ExprUnary, ExprRange, PatRange ("+", "&&", "+=", "..=", ...).
    std::string operator_text(const Node& node) const;

    // Printer support: the spacing the parser gave a punctuation token (0: as in the source, 1: alone, 2: joint);
    // 3 marks a float literal that the parser split into two tuple indices (`x.0.1`).
    std::uint8_t spacing(std::uint32_t index) const { return tokens_[index].spacing; }
    // Generic parameter lists and where clauses that print differently from their source tokens.
    const std::map<std::uint32_t, const Node*>& rewrites() const { return rewrites_; }

private:
    friend class Parser;
    friend struct Builder;
    std::string owned_;      // the text when the file keeps its own copy
    std::string_view text_;  // owned_, or the caller's text when parsed in place
    LineTable lines_;
    TokenVector tokens_;
    Arena<Node> nodes_;
    sys::LargeArray<Child> children_;  // every node's children, one run per node
    std::deque<CompactRun> compact_runs_;  // compact child lists (a deque: the runs never move)
    std::map<std::uint32_t, const Node*> rewrites_;
    const Node* root_ = nullptr;
};

using FilePtr = std::shared_ptr<const File>;

const char* kind_name(Kind kind);

}  // namespace varkle::rust
