#include "treesitter/parser.hpp"

#include <cstdint>
#include <limits>
#include <utility>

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

Parser::Parser() : parser_(ts_parser_new()) {}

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
