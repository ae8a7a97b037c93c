#include "treesitter/parser.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>

#include "sys/failure_exit.hpp"
#include "sys/internal_error.hpp"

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

// The work of the parse running on this thread (bytes allocated, characters scanned), or null outside a parse.
// Parses run on many threads at once and the allocation functions are the whole process's, so each thread counts
// for its own parse only.
thread_local std::uint64_t* allocation_meter = nullptr;

void count(std::size_t bytes) {
    if (allocation_meter != nullptr) *allocation_meter += bytes;
}

// The runtime's own allocation functions abort the process when memory runs out; these end it with the program's
// message and status instead. Nothing can be thrown through the runtime's C code, so they do not return. Each
// request counts whole, a growing realloc included: the count measures work, not memory held.
void* checked_malloc(std::size_t size) {
    count(size);
    void* memory = std::malloc(size);
    if (memory == nullptr && size != 0) sys::fail_out_of_memory();
    return memory;
}

void* checked_calloc(std::size_t count_of, std::size_t size) {
    count(count_of * size);
    void* memory = std::calloc(count_of, size);
    if (memory == nullptr && count_of != 0 && size != 0) sys::fail_out_of_memory();
    return memory;
}

void* checked_realloc(void* old, std::size_t size) {
    count(size);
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

// Counts the work of this thread's parse into `meter` while it lives.
class MeteredScope {
public:
    explicit MeteredScope(std::uint64_t& meter) : outer_(std::exchange(allocation_meter, &meter)) {}
    ~MeteredScope() { allocation_meter = outer_; }
    MeteredScope(const MeteredScope&) = delete;
    MeteredScope& operator=(const MeteredScope&) = delete;

private:
    std::uint64_t* outer_;
};

}  // namespace

// A character the Python grammar's scanner moves over (see its patch): work of the running parse, like an
// allocation, so that a scan that reads the same text again and again is cut too. A step weighs a 24th of the
// default budget per byte of text, so the look-ahead through a run of lone-backslash lines, repeated at each of
// them, is cut after a few dozen of its lines; real code takes at most two steps per byte (a run of blank lines).
constexpr std::uint64_t SCANNER_STEP_WEIGHT = WorkBudget{}.per_byte / 24;
extern "C" void varkle_scanner_step() { count(SCANNER_STEP_WEIGHT); }

Parser::Parser(WorkBudget budget) : parser_(new_parser()), budget_(budget) {}

Parser::~Parser() {
    if (parser_ != nullptr) ts_parser_delete(parser_);
}

Parser::Parser(Parser&& other) noexcept
    : parser_(std::exchange(other.parser_, nullptr)),
      language_(other.language_),
      used_(other.used_),
      budget_(other.budget_) {}

Parser& Parser::operator=(Parser&& other) noexcept {
    if (this != &other) {
        if (parser_ != nullptr) ts_parser_delete(parser_);
        parser_ = std::exchange(other.parser_, nullptr);
        language_ = other.language_;
        used_ = other.used_;
        budget_ = other.budget_;
    }
    return *this;
}

bool Parser::set_language(const TSLanguage* language) {
    if (!ts_parser_set_language(parser_, language)) return false;
    language_ = language;
    return true;
}

namespace {

// The runtime reports progress about every hundred parse steps. Real code, and even random junk, uses about
// one report per hundred bytes; a cycling recovery uses hundreds of thousands on a few bytes.
constexpr std::uint64_t BASE_PROGRESS_REPORTS = 2000;
constexpr std::uint64_t PROGRESS_REPORTS_PER_BYTE = 1;

// The text goes to the runtime in pieces of this size, so that the budget follows how much of it has been read.
constexpr std::uint32_t READ_PIECE_BYTES = 4096;

struct Source {
    std::string_view text;
    WorkBudget budget;
    std::uint64_t reports_left;
    std::uint64_t read_end = 0;   // the end of the furthest piece handed out
    std::uint64_t allocated = 0;  // bytes allocated and characters scanned
    bool out_of_work = false;
};

const char* read_source(void* payload, std::uint32_t byte, TSPoint, std::uint32_t* bytes_read) {
    auto* source = static_cast<Source*>(payload);
    if (byte >= source->text.size()) {
        *bytes_read = 0;
        return "";
    }
    const std::size_t piece = std::min<std::size_t>(source->text.size() - byte, READ_PIECE_BYTES);
    source->read_end = std::max<std::uint64_t>(source->read_end, std::uint64_t{byte} + piece);
    *bytes_read = static_cast<std::uint32_t>(piece);
    return source->text.data() + byte;
}

// Returning true cancels the parse.
bool over_budget(TSParseState* state) {
    auto* source = static_cast<Source*>(state->payload);
    if (source->allocated > source->budget.allowed_after(source->read_end)) {
        source->out_of_work = true;
        return true;
    }
    if (source->reports_left == 0) return true;
    --source->reports_left;
    return false;
}

}  // namespace

Parse Parser::parse(std::string_view text) {
    // The runtime addresses text with 32-bit offsets.
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) return {};
    // A fresh runtime parser for each parse; a cancelled parse would otherwise also resume on the next call.
    if (std::exchange(used_, true)) {
        TSParser* fresh = new_parser();
        if (language_ != nullptr && !ts_parser_set_language(fresh, language_))
            internal_error("a grammar the runtime took once loads again");
        ts_parser_delete(std::exchange(parser_, fresh));
    }
    Source source{text, budget_, BASE_PROGRESS_REPORTS + PROGRESS_REPORTS_PER_BYTE * text.size()};
    TSInput input{&source, read_source, TSInputEncodingUTF8, nullptr};
    TSTree* tree = nullptr;
    {
        MeteredScope metered(source.allocated);
        tree = ts_parser_parse_with_options(parser_, nullptr, input, TSParseOptions{&source, over_budget});
    }
    Parse parsed;
    parsed.work = source.allocated;
    if (tree == nullptr) {
        parsed.out_of_work = source.out_of_work;
        return parsed;
    }
    parsed.tree.emplace(tree);
    return parsed;
}

}  // namespace varkle::treesitter
