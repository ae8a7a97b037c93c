/*
 * Holds the parser's token tests, consuming helpers, node construction and linking, attribute
 * parsing, and the entry points that turn text into a File. enter and leave parse a delimited
 * group by narrowing end_ to its closing token, so at_end and every look-ahead stop there; the two
 * calls must pair up, innermost first. While parsing, each node's children form a backward chain
 * kept in children.last_ and children.size_, and lay_out_children turns the chains reachable from
 * the root into contiguous runs once parsing ends. Errors are thrown as ParseFailure with a token
 * index, and Builder turns them into ParseError values with a line position.
 */
#include "rust/parser.hpp"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <new>

#include "rust/parser_impl.hpp"
#include "rust/tokenize.hpp"

namespace varkle::rust {

namespace {

// Words is_ident refuses unless raw; kKeywordStarts is derived from this list.
constexpr std::array<std::string_view, 47> kKeywords = {
    "as",     "break",   "const", "continue", "crate",  "else",    "enum",   "extern", "false",  "fn",
    "for",    "if",      "impl",  "in",       "let",    "loop",    "match",  "mod",    "move",   "mut",
    "pub",    "ref",     "return", "self",    "Self",   "static",  "struct", "super",  "trait",  "true",
    "type",   "unsafe",  "use",   "where",    "while",  "abstract", "become", "box",   "do",     "final",
    "macro",  "override", "priv", "typeof",   "unsized", "virtual", "yield",
};

// Bit `length` of entry `c` is set when some keyword of that length starts with byte `c`: most identifiers fail
// this test, and `is_ident` asks it of nearly every token, often more than once.
constexpr std::array<std::uint16_t, 256> kKeywordStarts = [] {
    std::array<std::uint16_t, 256> starts{};
    for (std::string_view keyword : kKeywords)
        starts[static_cast<unsigned char>(keyword.front())] |= static_cast<std::uint16_t>(1u << keyword.size());
    return starts;
}();

bool reserved(std::string_view text) {
    // Lengths above 15 have no bit in the 16-bit mask. E.g. `matrix`: keywords starting with `m`
    // have lengths 3, 4 and 5, so bit 6 is clear and the list is not scanned.
    if (text.empty() || text.size() > 15) return false;
    if ((kKeywordStarts[static_cast<unsigned char>(text.front())] & (1u << text.size())) == 0) return false;
    for (std::string_view keyword : kKeywords)
        if (keyword == text) return true;
    return false;
}

}  // namespace

// Builds a file; a friend of File.
struct Builder {
    // build checks the size limit and catches failed allocations around build_checked, which
    // tokenizes and parses; copy makes the File own a copy of text.
    static ParseResult build(std::string_view text, bool copy, std::uint64_t memory_limit);
    static ParseResult build_checked(std::string_view text, bool copy, std::uint64_t memory_limit);
    static std::optional<ParseError> build_in_parts(std::string_view text, std::uint64_t memory_limit,
                                                    const PartReader& read);
    // Fills the file's text, line table and tokens; an error when the text does not tokenize.
    static std::optional<ParseError> tokenize_file(File& f, std::string_view text, bool copy,
                                                   std::uint64_t memory_limit);
    static ParseError error_of(const File& f, const ParseFailure& failure);
};

// Counts nesting for recursive parsing methods; beyond kMaxSyntaxDepth parsing fails instead of
// recursing further.
DepthGuard::DepthGuard(Parser& parser) : parser_(parser) {
    if (++parser_.depth_ > kMaxSyntaxDepth) {
        // Undone before throwing: a constructor that throws leaves no object, so no destructor
        // runs for this step.
        --parser_.depth_;
        parser_.fail("syntax nested too deeply");
    }
}

std::string_view Parser::text(std::uint32_t i) const { return file_.token_text(i); }

// Every token test checks against end_, which enter narrows to the current group's closing token,
// so nothing past it ever matches.
bool Parser::is_punct(char c, std::uint32_t at) const {
    return at < end_ && toks_[at].kind == TokenKind::Punct && toks_[at].punct() == c;
}

// A multi-character operator is a run of one-character Punct tokens, each but the last joint with
// the next: `..=` is `.`, `.`, `=` with the first two joint.
bool Parser::is_op(std::string_view op, std::uint32_t at) const {
    for (std::size_t i = 0; i < op.size(); ++i) {
        const std::uint32_t k = at + static_cast<std::uint32_t>(i);
        if (!is_punct(op[i], k)) return false;
        if (i + 1 < op.size() && !toks_[k].joint) return false;
    }
    return true;
}

// True for a character that does not begin a longer operator here: it is not joint with the next
// token, or the joint pair forms no operator. E.g. `:` joint with `:` is `::` and gives false; `-`
// joint with a literal gives true.
bool Parser::is_single(char c, std::uint32_t at) const {
    if (!is_punct(c, at)) return false;
    if (!toks_[at].joint || at + 1 >= end_) return true;
    const char n = toks_[at + 1].kind == TokenKind::Punct ? toks_[at + 1].punct() : '\0';
    switch (c) {
        case ':': return n != ':';
        case '=': return n != '=' && n != '>';
        case '.': return n != '.';
        case '&': return n != '&' && n != '=';
        case '|': return n != '|' && n != '=';
        case '<': return n != '<' && n != '=' && n != '-';
        case '>': return n != '>' && n != '=';
        case '+': case '*': case '/': case '%': case '^': case '!': return n != '=';
        case '-': return n != '=' && n != '>';
        default: return true;
    }
}

// Raw identifiers such as `r#match` never match a keyword.
bool Parser::is_keyword(std::string_view word, std::uint32_t at) const {
    // An identifier's extent is its length (keywords are far shorter than the lengths kept aside): most tokens
    // differ in length from the word, and need not be read.
    return at < end_ && toks_[at].kind == TokenKind::Ident && !toks_[at].raw && toks_[at].extent == word.size() &&
           text(at) == word;
}

// Raw identifiers always pass; otherwise `_` and every word in kKeywords are refused.
bool Parser::is_ident(std::uint32_t at) const {
    if (at >= end_ || toks_[at].kind != TokenKind::Ident) return false;
    if (toks_[at].raw) return true;
    const std::string_view t = text(at);
    return t != "_" && !reserved(t);
}

// Each token of an operator but the last gets spacing 2 and the last gets 1: `..=` gives 2, 2, 1.
void Parser::set_spacing(std::uint32_t at, std::uint32_t length) {
    for (std::uint32_t i = 0; i < length; ++i) toks_[at + i].spacing = (i + 1 < length) ? 2 : 1;
}

// One-character operators use is_punct, not is_single, so eat_op("&") takes the first token of
// `&&` and leaves the second.
bool Parser::eat_op(std::string_view op) {
    if (op.size() == 1 ? !is_punct(op[0]) : !is_op(op)) return false;
    set_spacing(pos_, static_cast<std::uint32_t>(op.size()));
    pos_ += static_cast<std::uint32_t>(op.size());
    return true;
}

void Parser::expect_op(std::string_view op) {
    if (!eat_op(op)) unexpected(std::string("`") + std::string(op) + "`");
}

bool Parser::eat_keyword(std::string_view word) {
    if (!is_keyword(word)) return false;
    ++pos_;
    return true;
}

void Parser::expect_keyword(std::string_view word) {
    if (!eat_keyword(word)) unexpected(std::string("`") + std::string(word) + "`");
}

std::uint32_t Parser::expect_ident() {
    if (!is_ident()) unexpected("identifier");
    return pos_++;
}

std::uint32_t Parser::expect_ident_or_underscore() {
    if (is_ident() || is_keyword("_")) return pos_++;
    unexpected("identifier");
}

// Returns the old end_ for leave; pos_ moves past the opening token and end_ becomes its partner.
std::uint32_t Parser::enter(Delimiter d) {
    if (!is_open(d)) {
        unexpected(d == Delimiter::Parenthesis ? "`(`" : d == Delimiter::Bracket ? "`[`" : "`{`");
    }
    const std::uint32_t saved = end_;
    end_ = toks_.partner(pos_);
    ++pos_;
    return saved;
}

// Fails unless the group was fully consumed, then steps over the closing token and restores the
// outer end_.
void Parser::leave(std::uint32_t saved) {
    if (pos_ != end_) fail("unexpected token");
    pos_ = end_ + 1;
    end_ = saved;
}

std::uint32_t Parser::skip_group() {
    if (!is_open_any(pos_)) unexpected("delimited group");
    const std::uint32_t open = pos_;
    pos_ = toks_.partner(pos_) + 1;
    return open;
}

void Parser::fail(std::string message) const { fail_at(std::move(message), pos_); }

void Parser::fail_at(std::string message, std::uint32_t at) const { throw ParseFailure{std::move(message), at}; }

// Names the found token's text, or reports end of input when pos_ has reached end_, which inside a
// group is its closing delimiter.
void Parser::unexpected(std::string_view expected) const {
    if (at_end()) fail_at("unexpected end of input, expected " + std::string(expected), pos_);
    fail_at("expected " + std::string(expected) + ", found `" + std::string(text(pos_)) + "`", pos_);
}

// Nodes come from the file's arena; a new node spans no tokens until finish.
Node* Parser::make(Kind kind, std::uint32_t first) {
    Node* node = file_.nodes_.make();
    node->kind = kind;
    node->first = first;
    node->last = first;
    return node;
}

// last is one past the node's final token; a node that consumed nothing keeps last equal to first.
// E.g. made at 5 and finished with pos_ 8, it covers tokens 5 to 7.
Node* Parser::finish(Node* node) const {
    node->last = pos_ > node->first ? pos_ : node->first;
    return node;
}

// While parsing, children.size_ holds the previous sibling's arena index plus one, 0 meaning none.
Node* Parser::previous_sibling(const Node* node) const {
    const std::uint32_t number = node->children.size_;
    return number == 0 ? nullptr : file_.nodes_.at(number - 1);
}

void Parser::set_previous_sibling(Node* node, const Node* previous) {
    node->children.size_ = previous == nullptr ? 0 : static_cast<std::uint32_t>(file_.nodes_.index_of(previous) + 1);
}

// Null children are skipped, so optional parts can be passed unchecked. The child joins the tail
// of the parent's chain, and links_ counts each link to size the child array.
void Parser::add(Node* parent, Role role, Node* child) {
    if (child == nullptr) return;
    child->role = role;
    set_previous_sibling(child, parent->children.last_);
    parent->children.last_ = child;
    ++links_;
}

// Links front in order, then hangs it before the current first child, found by walking the chain
// back; with no children, front's last element becomes the tail.
void Parser::prepend(Node* node, const std::vector<Node*>& front) {
    if (front.empty()) return;
    const Node* previous = nullptr;
    for (Node* child : front) {
        set_previous_sibling(child, previous);
        previous = child;
        ++links_;
    }
    Node* at = node->children.last_;
    if (at == nullptr) {
        node->children.last_ = front.back();
        return;
    }
    while (Node* before = previous_sibling(at)) at = before;
    set_previous_sibling(at, front.back());
}

Node* Parser::only_child(Node* node) {
    Node* last = node->children.last_;
    return last == nullptr || previous_sibling(last) != nullptr ? nullptr : last;
}

// Walks from the last child back and keeps overwriting found, so the earliest added child with the
// role is returned.
Node* Parser::pending_child(const Node* node, Role role) const {
    Node* found = nullptr;
    for (Node* at = node->children.last_; at != nullptr; at = previous_sibling(at))
        if (at->role == role) found = at;
    return found;
}

void Parser::lay_out_children(Node* root) {
    // Breadth first from the root, with the child array itself as the queue: a node's run is written when its
    // parent is taken from the queue, which has read the node's sibling link by then, so the link's field can
    // take the run. Nodes the tree does not reach (abandoned attempts) keep their links and are never read: the
    // attempt that succeeds makes the printer's rewrites again for the same tokens.
    file_.children_ = sys::LargeArray<Child>(links_);
    Child* const array = file_.children_.get();
    std::size_t written = 0;
    auto lay_out = [&](Node& node) {
        // Counted first so the backward chain can be written in order by filling the run from its
        // end.
        std::uint32_t count = 0;
        for (const Node* at = node.children.last_; at != nullptr; at = previous_sibling(at)) ++count;
        Child* const run = array + written;
        std::uint32_t slot = count;
        for (Node* at = node.children.last_; at != nullptr; at = previous_sibling(at)) run[--slot] = Child{at};
        written += count;
        // A compact array's token holds its pending run's index; the literals are not nodes, and
        // size_ counts the leading children plus those literals, marked with kCompact.
        if (node.op_length != kCompactMark) {
            node.children.data_ = run;
            node.children.size_ = count;
            return;
        }
        const PendingRun pending = compact_runs_[node.token];
        node.op_length = 0;
        node.token = npos;
        CompactRun& compact = file_.compact_runs_.emplace_back();
        compact.leading = run;
        compact.leading_count = count;
        compact.first_token = pending.first_token;
        compact.stop_token = pending.stop_token;
        compact.count = pending.count;
        compact.negated = pending.negated;
        compact.tokens = &file_.tokens_;
        node.children.run_ = &compact;
        node.children.size_ = (count + pending.count) | ChildList::kCompact;
    };
    lay_out(*root);
    // written grows as nodes are laid out, so the loop visits each reachable node once, level by
    // level.
    for (std::size_t next = 0; next < written; ++next) lay_out(*const_cast<Node*>(array[next].node));
}

bool Parser::plain_literal(std::uint32_t at) const {
    const Token& t = toks_[at];
    if (t.kind == TokenKind::Literal) return true;
    if (t.kind != TokenKind::Ident || t.raw) return false;
    const std::string_view word = text(at);
    return word == "true" || word == "false";
}

// Replaces an array's elements with one pending run when there are at least the threshold of them
// and each is a plain literal, optionally after `-`, followed by a comma or the group's end. E.g.
// `1, -2, 3,` gives count 3 and negated 1; the trailing comma passes because the scan stops at
// end_. pos_ then jumps to end_, and op_length and token mark the node for lay_out_children.
bool Parser::compact_literal_elements(Node* array) {
    // The elements would each be parsed a few levels deeper; near the bound, parse them one by one, so that the
    // same input is refused the same way.
    constexpr int kElementDepth = 64;
    const std::uint32_t threshold = std::max<std::uint32_t>(compact_literal_threshold(), 1);
    // n elements need n literals and n - 1 commas, so fewer than 2 * threshold - 1 tokens cannot
    // qualify; the product is taken in 64 bits.
    if (end_ - pos_ < 2 * std::uint64_t{threshold} - 1 || depth_ + kElementDepth > kMaxSyntaxDepth) return false;
    std::uint32_t count = 0;
    std::uint32_t negated = 0;
    for (std::uint32_t at = pos_; at < end_; at += 2, ++count) {
        if (is_punct('-', at)) {
            ++negated;
            ++at;
        }
        if (at >= end_ || !plain_literal(at) || (at + 1 < end_ && !is_punct(',', at + 1))) return false;
    }
    if (count < threshold) return false;
    // The spacing the element-by-element parse gives the commas and minus signs.
    for (std::uint32_t at = pos_; at < end_; ++at)
        if (toks_[at].kind == TokenKind::Punct) set_spacing(at, 1);
    array->op_length = kCompactMark;
    array->token = static_cast<std::uint32_t>(compact_runs_.size());
    compact_runs_.push_back(PendingRun{pos_, end_, count, negated});
    pos_ = end_;
    return true;
}

void Parser::add_all(Node* parent, Role role, const std::vector<Node*>& children) {
    for (Node* c : children) add(parent, role, c);
}

// ---- attributes ----

bool Parser::at_outer_attr() const {
    // Outer attributes: doc comments of outer style, or `#[`.
    if (at_end()) return false;
    if (toks_[pos_].kind == TokenKind::DocComment) return toks_[pos_].doc == DocStyle::Outer;
    return is_punct('#') && is_open(Delimiter::Bracket, pos_ + 1);
}

// Inner attributes: doc comments of inner style, or `#![`.
bool Parser::at_inner_attr() const {
    if (at_end()) return false;
    if (toks_[pos_].kind == TokenKind::DocComment) return toks_[pos_].doc == DocStyle::Inner;
    return is_punct('#') && is_punct('!', pos_ + 1) && is_open(Delimiter::Bracket, pos_ + 2);
}

std::vector<Node*> Parser::outer_attrs() {
    std::vector<Node*> attrs;
    while (at_outer_attr()) attrs.push_back(attribute(false));
    return attrs;
}

void Parser::inner_attrs(Node* parent) {
    while (at_inner_attr()) add(parent, Role::Attr, attribute(true));
}

// A doc comment is one token kept in token. Otherwise `#`, `!` when inner, and the bracket group
// are consumed; `#[unsafe(...)]` enters the inner parentheses too, left innermost first. A
// following group is skipped as MetaList; `= expr` gives MetaNameValue.
Node* Parser::attribute(bool inner) {
    Node* attr = make(Kind::Attribute, pos_);
    if (inner) attr->flags |= flag::Inner;
    if (toks_[pos_].kind == TokenKind::DocComment) {
        attr->flags |= flag::Doc;
        attr->token = pos_++;
        return finish(attr);
    }
    set_spacing(pos_, 1);
    ++pos_;  // #
    if (inner) {
        set_spacing(pos_, 1);
        ++pos_;  // !
    }
    const std::uint32_t saved = enter(Delimiter::Bracket);
    const bool wrapped = is_keyword("unsafe") && is_open(Delimiter::Parenthesis, pos_ + 1);
    std::uint32_t saved_inner = 0;
    if (wrapped) {
        ++pos_;
        saved_inner = enter(Delimiter::Parenthesis);
    }
    add(attr, Role::Path, path(0));
    if (is_open_any(pos_)) {
        attr->flags |= flag::MetaList;
        attr->token = skip_group();
    } else if (eat_op("=")) {
        attr->flags |= flag::MetaNameValue;
        add(attr, Role::Value, expr());
    }
    if (wrapped) leave(saved_inner);
    leave(saved);
    return finish(attr);
}

void Parser::reserve_nodes(std::size_t tokens) {
    // Real files have about as many nodes as tokens, dense one-line code up to a fifth more: room for half as many
    // again costs no memory until it is written (large blocks are mapped lazily) and keeps the tree in one block, so
    // the arena's lookups take one step. A very large file reserves blocks of half its token count instead: a data
    // table has far fewer nodes than tokens (its literals are kept compact), and a limit on the process's address
    // space counts what is reserved, written or not.
    constexpr std::size_t kLargeFileTokens = std::size_t{1} << 22;
    // E.g. 1,000 tokens reserve 1,516 nodes; 8,388,608 tokens, above the 4,194,304 cut, reserve
    // 4,194,320.
    const std::size_t expected = (tokens < kLargeFileTokens ? tokens + tokens / 2 : tokens / 2) + 16;
    file_.nodes_.reserve(expected);
}

const Node* Parser::parse_root() {
    reserve_nodes(toks_.size());
    Node* root = make(Kind::File, 0);
    inner_attrs(root);
    items_until_end(root, ItemContext::Module);
    // The root's span is set after parsing to cover every token.
    root->first = 0;
    root->last = static_cast<std::uint32_t>(toks_.size());
    lay_out_children(root);
    return root;
}

// Parses items until at least tokens tokens have been consumed; an item is never split, so a part
// can run longer. A part after the first clears the arena, child array, compact runs and rewrites,
// so the previous part's tree is no longer usable. Inner attributes are read only in the first
// part.
const Node* Parser::parse_part(std::uint32_t tokens) {
    const bool first = pos_ == 0;
    if (first) {
        reserve_nodes(tokens);
    } else {
        file_.nodes_.clear();
        file_.children_ = sys::LargeArray<Child>();
        file_.compact_runs_.clear();
        file_.rewrites_.clear();
        compact_runs_.clear();
        links_ = 0;
    }
    Node* root = make(Kind::File, 0);
    if (first) inner_attrs(root);
    const std::uint32_t start = pos_;
    while (!at_end() && pos_ - start < tokens) next_item(root, ItemContext::Module);
    root->first = 0;
    root->last = static_cast<std::uint32_t>(toks_.size());
    lay_out_children(root);
    return root;
}

namespace {
// Process-wide tuning values; relaxed loads and stores give no ordering with other data.
std::atomic<std::uint32_t> compact_threshold{kCompactLiteralElements};
std::atomic<std::uint32_t> tokens_of_part{kPartTokens};
}  // namespace

std::uint32_t part_tokens() { return tokens_of_part.load(std::memory_order_relaxed); }
void set_part_tokens(std::uint32_t tokens) { tokens_of_part.store(tokens, std::memory_order_relaxed); }

std::uint32_t compact_literal_threshold() { return compact_threshold.load(std::memory_order_relaxed); }
void set_compact_literal_threshold(std::uint32_t elements) {
    compact_threshold.store(elements, std::memory_order_relaxed);
}

// Half the physical memory, computed once; unknown sizes give no limit. E.g. 4,194,304 pages of
// 4,096 bytes give 8 GiB.
std::uint64_t tree_memory_limit() {
    static const std::uint64_t limit = [] {
        const long pages = sysconf(_SC_PHYS_PAGES);
        const long page = sysconf(_SC_PAGE_SIZE);
        if (pages <= 0 || page <= 0) return UINT64_MAX;
        return static_cast<std::uint64_t>(pages) / 2 * static_cast<std::uint64_t>(page);
    }();
    return limit;
}

// Copies text into the File, with no memory limit.
ParseResult parse_file(std::string_view text) { return Builder::build(text, true, UINT64_MAX); }

// Keeps only a view of text, which must outlive the File.
ParseResult parse_file_in_place(std::string_view text, std::uint64_t memory_limit) {
    return Builder::build(text, false, memory_limit);
}

ParseResult Builder::build(std::string_view text, bool copy, std::uint64_t memory_limit) {
    if (text.size() >= kMaxFileBytes) return ParseError{"file too large to parse", Position{}};
    try {
        return build_checked(text, copy, memory_limit);
    } catch (const std::bad_alloc&) {
        // The estimate missed: the allocation that failed is released with the file.
        return ParseError{"file too large to parse", Position{}};
    }
}

// With copy, owned_ holds the text and text_ views it; the line table and tokens are built on
// text_. Tokenizing starts at parse_start's offset with a token budget of memory_limit /
// kTreeBytesPerToken.
std::optional<ParseError> Builder::tokenize_file(File& f, std::string_view text, bool copy,
                                                 std::uint64_t memory_limit) {
    if (copy) {
        f.owned_ = std::string(text);
        f.text_ = f.owned_;
    } else {
        f.text_ = text;
    }
    const std::string_view own = f.text_;
    f.lines_ = LineTable(own);
    const std::size_t start = parse_start(own);
    Problem problem;
    if (!tokenize(own, start, f.tokens_, problem, memory_limit / kTreeBytesPerToken)) {
        return ParseError{problem.message, problem.has_position ? f.lines_.position(problem.offset) : Position{}};
    }
    return std::nullopt;
}

// A failure at or past the token count, such as at end of input, has no token to locate and keeps
// a default Position.
ParseError Builder::error_of(const File& f, const ParseFailure& failure) {
    Position position;
    if (failure.at < f.tokens_.size()) position = f.lines_.position(f.tokens_[failure.at].begin);
    return ParseError{failure.message, position};
}

// Tokenize errors return before a Parser exists; parse failures are mapped to a position through
// error_of.
ParseResult Builder::build_checked(std::string_view text, bool copy, std::uint64_t memory_limit) {
    auto file = std::make_shared<File>();
    File& f = *file;
    if (auto error = tokenize_file(f, text, copy, memory_limit)) return std::move(*error);
    Parser parser(f);
    try {
        f.root_ = parser.parse_root();
    } catch (const ParseFailure& failure) {
        return error_of(f, failure);
    }
    return FilePtr(std::move(file));
}

// Parses without copying text, calling read after each part while that part's tree is current. A
// file of at most one part's tokens is parsed whole with parse_root and read once.
std::optional<ParseError> Builder::build_in_parts(std::string_view text, std::uint64_t memory_limit,
                                                  const PartReader& read) {
    if (text.size() >= kMaxFileBytes) return ParseError{"file too large to parse", Position{}};
    // As in build, a failed allocation of the parse is a file too large; one of the reader's is not caught here.
    const ParseError too_large{"file too large to parse", Position{}};
    File f;
    try {
        if (auto error = tokenize_file(f, text, false, memory_limit)) return error;
    } catch (const std::bad_alloc&) {
        return too_large;
    }
    Parser parser(f);
    // At least one token per part, so a part that is not at the end parses at least one item.
    const std::uint32_t tokens = std::max<std::uint32_t>(part_tokens(), 1);
    const bool whole = f.tokens_.size() <= tokens;
    for (;;) {
        try {
            f.root_ = whole ? parser.parse_root() : parser.parse_part(tokens);
        } catch (const ParseFailure& failure) {
            return error_of(f, failure);
        } catch (const std::bad_alloc&) {
            return too_large;
        }
        read(f);
        if (whole || parser.parsed_all()) return std::nullopt;
    }
}

std::optional<ParseError> parse_file_in_parts(std::string_view text, std::uint64_t memory_limit,
                                              const PartReader& read) {
    return Builder::build_in_parts(text, memory_limit, read);
}

}  // namespace varkle::rust
