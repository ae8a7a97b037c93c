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

// The weights of the work a parse counts, in bytes the runtime allocates. Allocation is most of the work of a parse,
// but some of the runtime's loops allocate nothing and, on some texts, repeat over the square of the text's length:
// each counts its steps (see the runtime's patch). A compared pair or a stack step takes about as long on one core as
// allocating a quarter of its weight (measured on texts where the one kind of step dominates). Weighed four times
// over, they cut sooner the comparisons chained on a line, which make many of them, and hardly touch the generic
// calls of real code, which make few and are held to the budget's rate by what they allocate.
constexpr std::uint64_t COMPARED_PAIR_WEIGHT = 16;  // two readings of an ambiguous text compared node by node
constexpr std::uint64_t STACK_STEP_WEIGHT = 8;      // a stack version or link examined for a merge
constexpr std::uint64_t TABLE_LOOKUP_WEIGHT = 16;   // a parse-table lookup of error recovery
// A character the Python grammar's scanner moves over (see its patch), so that a scan that reads the same text again
// and again is cut too. A step weighs a 24th of the default budget per byte of text; real code takes at most two
// steps per byte (a run of blank lines), and a run of lone-backslash lines, which the scanner reads ahead through at
// each of its lines, is cut after about 580 of them in a small file (more the later the run starts).
constexpr std::uint64_t SCANNER_STEP_WEIGHT = WorkBudget{}.per_byte / 24;
// The runtime's error recovery is slower for the same count (it rebuilds and summarizes its error nodes, and the
// allocator slows as they grow), and valid code never recovers: work done in it counts this many times over.
constexpr std::uint64_t RECOVERY_FACTOR = 4;

// The work of the parse running on this thread, or null outside a parse. Parses run on many threads at once and the
// allocation functions are the whole process's, so each thread counts for its own parse only.
struct Meter {
    std::uint64_t work = 0;
    std::uint64_t allowed = 0;  // the work the budget allows after the text read so far
    bool recovering = false;    // the runtime is recovering from a syntax error
};
thread_local Meter* running_meter = nullptr;

void count(std::uint64_t work) {
    if (running_meter != nullptr) running_meter->work += running_meter->recovering ? work * RECOVERY_FACTOR : work;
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
    explicit MeteredScope(Meter& meter) : outer_(std::exchange(running_meter, &meter)) {}
    ~MeteredScope() { running_meter = outer_; }
    MeteredScope(const MeteredScope&) = delete;
    MeteredScope& operator=(const MeteredScope&) = delete;

private:
    Meter* outer_;
};

}  // namespace

// The steps the patched scanner and runtime count (the patches name them).
extern "C" void varkle_scanner_step() { count(SCANNER_STEP_WEIGHT); }
extern "C" void varkle_compare_steps(std::uint32_t pairs) { count(COMPARED_PAIR_WEIGHT * pairs); }
extern "C" void varkle_stack_steps(std::uint32_t steps) { count(STACK_STEP_WEIGHT * steps); }
extern "C" void varkle_table_steps(std::uint32_t lookups) { count(TABLE_LOOKUP_WEIGHT * lookups); }
// Asked after each parse action: the runtime then reports progress at once, and the parse is cut there.
extern "C" bool varkle_work_exceeded() {
    return running_meter != nullptr && running_meter->work > running_meter->allowed;
}
extern "C" void varkle_recovery_begin() {
    if (running_meter != nullptr) running_meter->recovering = true;
}
extern "C" void varkle_recovery_end() {
    if (running_meter != nullptr) running_meter->recovering = false;
}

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

// The runtime reports progress about every hundred parse steps, and after any step once the work exceeds the work
// budget, which is cut there (see its patch). Real code, and even random junk, uses about one report per hundred
// bytes (the costliest valid code measured, one per twelve); a cycling recovery uses hundreds of thousands on a few
// bytes. The base is low enough that a cycle is cancelled before its work exceeds the work budget's base: such a
// parse is cancelled, not cut for its cost.
constexpr std::uint64_t BASE_PROGRESS_REPORTS = 500;
constexpr std::uint64_t PROGRESS_REPORTS_PER_BYTE = 1;

// The text goes to the runtime in pieces of this size, so that the budget follows how much of it has been read.
constexpr std::uint32_t READ_PIECE_BYTES = 4096;

struct Source {
    std::string_view text;
    WorkBudget budget;
    std::uint64_t reports_left;
    std::uint64_t read_end = 0;  // the end of the furthest piece handed out
    Meter meter{};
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
    source->meter.allowed = source->budget.allowed_after(source->read_end);
    *bytes_read = static_cast<std::uint32_t>(piece);
    return source->text.data() + byte;
}

// Returning true cancels the parse.
bool over_budget(TSParseState* state) {
    auto* source = static_cast<Source*>(state->payload);
    if (source->meter.work > source->meter.allowed) {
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
    source.meter.allowed = budget_.allowed_after(0);
    TSInput input{&source, read_source, TSInputEncodingUTF8, nullptr};
    TSTree* tree = nullptr;
    {
        MeteredScope metered(source.meter);
        tree = ts_parser_parse_with_options(parser_, nullptr, input, TSParseOptions{&source, over_budget});
    }
    Parse parsed;
    parsed.work = source.meter.work;
    if (tree == nullptr) {
        parsed.out_of_work = source.out_of_work;
        return parsed;
    }
    parsed.tree.emplace(tree);
    return parsed;
}

}  // namespace varkle::treesitter
