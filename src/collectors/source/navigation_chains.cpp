// One observation per dotted navigation expression. A corpus can hold one for every qualified name it writes, so
// they are found a batch of files at a time, on every core, and handed over in path order before the next batch.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "collectors/common/file_entries.hpp"
#include "collectors/common/observation.hpp"
#include "collectors/common/word_runs.hpp"
#include "collectors/source/lexical.hpp"
#include "collectors/source/source.hpp"
#include "parallel/ordered_map.hpp"
#include "text/regex.hpp"
#include "text/utf8.hpp"

namespace varkle::collectors::source {
namespace {

const text::Regex& navigation_expression() {
    static const text::Regex PATTERN(R"([A-Za-z_][A-Za-z0-9_]*(?:\??\.[A-Za-z_][A-Za-z0-9_]*(?:\([^()\n]*\))?){1,})",
                                     "valid built-in navigation expression");
    return PATTERN;
}

using common::ascii_name_start;

std::size_t name_end(std::string_view code, std::size_t at) {
    while (at < code.size() && common::ascii_word(code[at])) ++at;
    return at;
}

// The end of the links ("?.name" or ".name", each with an optional argument list without parentheses or line
// feeds inside) that follow `at`, or `at` itself when none does.
std::size_t links_end(std::string_view code, std::size_t at) {
    while (true) {
        std::size_t next = at;
        if (next < code.size() && code[next] == '?') ++next;
        if (next >= code.size() || code[next] != '.') return at;
        ++next;
        if (next >= code.size() || !ascii_name_start(code[next])) return at;
        next = name_end(code, next + 1);
        if (next < code.size() && code[next] == '(') {
            const std::size_t close = code.find_first_of("()\n", next + 1);
            if (close != std::string_view::npos && code[close] == ')') next = close + 1;
        }
        at = next;
    }
}

// The matches of the navigation expression in ASCII code, found by hand: every alternative of the expression
// is taken greedily and nothing follows its repetition, so the greedy reading is the match, and a name that
// starts none leaves no match starting inside it either.
template <typename Visit>
void for_each_ascii_navigation(std::string_view code, Visit&& visit) {
    std::size_t at = 0;
    while (at < code.size()) {
        if (!ascii_name_start(code[at])) {
            ++at;
            continue;
        }
        const std::size_t name = name_end(code, at + 1);
        const std::size_t end = links_end(code, name);
        if (end != name) visit(at, end);
        at = end;
    }
}

// Line and character column of ascending byte offsets of one file, each found from the previous one, so a file
// is walked once however many expressions it holds. Columns count the characters of the file's own text: a
// masked character of several bytes is several spaces in the code-only text.
class Positions {
public:
    explicit Positions(std::string_view text) : text_(text) {}

    // `offset` is a character boundary at or after the previous one.
    void advance(std::size_t offset) {
        while (true) {
            const void* feed = std::memchr(text_.data() + offset_, '\n', offset - offset_);
            if (feed == nullptr) break;
            const auto after = static_cast<std::size_t>(static_cast<const char*>(feed) - text_.data()) + 1;
            ++line_;
            column_ = 1;
            offset_ = after;
        }
        column_ += text::char_count(text_.substr(offset_, offset - offset_));
        offset_ = offset;
    }
    std::uint64_t line() const { return line_; }
    std::uint64_t column() const { return column_; }

private:
    std::string_view text_;
    std::size_t offset_ = 0;
    std::uint64_t line_ = 1;
    std::uint64_t column_ = 1;
};

// Files searched at once. A batch also ends once its texts reach CHAIN_BATCH_BYTES, since a large file can hold
// thousands of chains.
constexpr std::size_t CHAIN_BATCH_FILES = 16;
constexpr std::size_t CHAIN_BATCH_BYTES = std::size_t{128} << 10;
// Observations made at once from a batch's chains: all that is held of them before they are handed over, however
// many chains one file holds.
constexpr std::size_t CHAIN_OBSERVATIONS = 512;

// One chain: its bytes in the file's code-only text, and its line and column in the file's own text.
struct Chain {
    std::size_t start = 0;
    std::size_t end = 0;
    std::uint64_t line = 0;
    std::uint64_t column = 0;
};

// The chains of one file, in order, with the code-only text their expressions are read from.
struct FileChains {
    model::SharedText code;
    std::vector<Chain> chains;
};

// No part of the expression matches a line feed, and a carriage return before a line feed cannot sit inside an
// argument list that closes: matching the whole text finds exactly the matches of its lines taken one by one.
Result<FileChains> file_navigation_chains(const model::SourceModel& model, const std::string& path,
                                          const std::string& text) {
    auto held = authored_code(model, path);
    if (!held.ok()) return fail(held.error());
    FileChains found{std::move(*held), {}};
    const std::string_view code = *found.code;
    Positions positions(text);
    auto observe = [&](std::size_t start, std::size_t end) {
        positions.advance(start);
        found.chains.push_back(Chain{start, end, positions.line(), positions.column()});
    };
    if (text::is_ascii(code)) {
        for_each_ascii_navigation(code, observe);
        return found;
    }
    auto searched = navigation_expression().for_each_match(
        code, [&](const text::RegexMatch& match) { observe(match.start(), match.end()); });
    if (!searched.ok()) return fail(searched.error());
    return found;
}

evidence::Observation chain_observation(const std::string& path, const FileChains& file, const Chain& chain) {
    const std::string_view expression = std::string_view(*file.code).substr(chain.start, chain.end - chain.start);
    json::Value evidence = json::Value::object();
    evidence.set("collector", "source_navigation_chain_v1");
    evidence.set("expression", expression);
    const auto transitions = static_cast<std::uint64_t>(std::count(expression.begin(), expression.end(), '.'));
    constexpr std::string_view SYMBOL_INFIX = "::navigation@";
    std::string symbol;
    symbol.reserve(path.size() + SYMBOL_INFIX.size() + 20);  // room for any line number
    symbol.append(path).append(SYMBOL_INFIX).append(std::to_string(chain.line));
    return common::observation(std::move(symbol), report::Location{path, chain.line, chain.column},
                               {{"transitions", transitions}}, std::move(evidence));
}

// A chain of a batch: its file's place in the batch and its own in the file.
struct ChainRef {
    std::uint32_t file = 0;
    std::uint32_t chain = 0;
};

}  // namespace

Result<void> visit_navigation_chains(const model::SourceModel& model, const input::Input& input,
                                     const evidence::Emit& emit) {
    using common::FileEntry;
    const std::vector<const FileEntry*> files = common::file_entries(input.files);
    for (std::size_t start = 0, end = 0; start < files.size(); start = end) {
        std::size_t bytes = 0;
        for (end = start; end < files.size() && end - start < CHAIN_BATCH_FILES && bytes < CHAIN_BATCH_BYTES; ++end)
            bytes += files[end]->second.size();
        const std::span<const FileEntry* const> batch(files.data() + start, end - start);
        std::vector<std::optional<Result<FileChains>>> found = parallel::ordered_map<std::optional<Result<FileChains>>>(
            batch, [] { return 0; },
            [&](int, const FileEntry* file) {
                return std::optional<Result<FileChains>>(file_navigation_chains(model, file->first, file->second));
            });
        // What the files before a failing one found is handed over first, as when they were searched in turn.
        std::vector<ChainRef> chains;
        std::size_t failed = found.size();
        for (std::size_t file = 0; file < found.size() && failed == found.size(); ++file) {
            if (!found[file]->ok()) failed = file;
            else
                for (std::size_t chain = 0; chain < found[file]->value().chains.size(); ++chain)
                    chains.push_back(ChainRef{static_cast<std::uint32_t>(file), static_cast<std::uint32_t>(chain)});
        }
        for (std::size_t first = 0; first < chains.size(); first += CHAIN_OBSERVATIONS) {
            const std::span<const ChainRef> group(chains.data() + first,
                                                  std::min(CHAIN_OBSERVATIONS, chains.size() - first));
            std::vector<evidence::Observation> made = parallel::ordered_map<evidence::Observation>(
                group, [] { return 0; },
                [&](int, const ChainRef& ref) {
                    const FileChains& file = found[ref.file]->value();
                    return chain_observation(batch[ref.file]->first, file, file.chains[ref.chain]);
                });
            for (evidence::Observation& observation : made) emit(std::move(observation));
        }
        if (failed != found.size()) return fail(found[failed]->error());
    }
    return {};
}

}  // namespace varkle::collectors::source
