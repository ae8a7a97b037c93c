#include "treesitter/parser.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>

#include "sys/failure_exit.hpp"

namespace varkle::treesitter {

Tree::~Tree() {
    if (tree_ != nullptr) ts_tree_delete(tree_);
}

Tree& Tree::operator=(Tree&& other) noexcept {
    if (this != &other) {
        if (tree_ != nullptr) ts_tree_delete(tree_);
        tree_ = std::exchange(other.tree_, nullptr);
    }
    return *this;
}

namespace {

// The runtime's own allocation functions abort the process when memory runs out; these end it with the program's
// message and status instead. Nothing can be thrown through the runtime's C code, so they do not return.
void* checked_malloc(std::size_t size) {
    void* memory = std::malloc(size);
    if (memory == nullptr && size != 0) sys::fail_out_of_memory();
    return memory;
}

void* checked_calloc(std::size_t count, std::size_t size) {
    void* memory = std::calloc(count, size);
    if (memory == nullptr && count != 0 && size != 0) sys::fail_out_of_memory();
    return memory;
}

void* checked_realloc(void* old, std::size_t size) {
    void* memory = std::realloc(old, size);
    if (memory == nullptr && size != 0) sys::fail_out_of_memory();
    return memory;
}

TSParser* new_parser() {
    static const bool checked = [] {
        ts_set_allocator(checked_malloc, checked_calloc, checked_realloc, std::free);
        return true;
    }();
    (void)checked;
    return ts_parser_new();
}

}  // namespace

Parser::Parser() : parser_(new_parser()) {}

Parser::~Parser() {
    if (parser_ != nullptr) ts_parser_delete(parser_);
}

Parser& Parser::operator=(Parser&& other) noexcept {
    if (this != &other) {
        if (parser_ != nullptr) ts_parser_delete(parser_);
        parser_ = std::exchange(other.parser_, nullptr);
    }
    return *this;
}

bool Parser::set_language(const TSLanguage* language) { return ts_parser_set_language(parser_, language); }

namespace {

// The runtime reports progress about every hundred parse steps. Real code, and even random junk, uses about
// one report per hundred bytes; a cycling recovery uses hundreds of thousands on a few bytes.
constexpr std::uint64_t BASE_PROGRESS_REPORTS = 2000;
constexpr std::uint64_t PROGRESS_REPORTS_PER_BYTE = 1;

struct Source {
    std::string_view text;
    std::uint64_t reports_left;
};

const char* read_source(void* payload, std::uint32_t byte, TSPoint, std::uint32_t* bytes_read) {
    const auto* source = static_cast<const Source*>(payload);
    if (byte >= source->text.size()) {
        *bytes_read = 0;
        return "";
    }
    *bytes_read = static_cast<std::uint32_t>(source->text.size() - byte);
    return source->text.data() + byte;
}

// Returning true cancels the parse.
bool over_budget(TSParseState* state) {
    auto* source = static_cast<Source*>(state->payload);
    if (source->reports_left == 0) return true;
    --source->reports_left;
    return false;
}

}  // namespace

std::optional<Tree> Parser::parse(std::string_view text) {
    // The runtime addresses text with 32-bit offsets.
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    Source source{text, BASE_PROGRESS_REPORTS + PROGRESS_REPORTS_PER_BYTE * text.size()};
    TSInput input{&source, read_source, TSInputEncodingUTF8, nullptr};
    TSTree* tree = ts_parser_parse_with_options(parser_, nullptr, input, TSParseOptions{&source, over_budget});
    if (tree == nullptr) {
        // A cancelled parse would otherwise resume on the next call.
        ts_parser_reset(parser_);
        return std::nullopt;
    }
    return Tree(tree);
}

}  // namespace varkle::treesitter
