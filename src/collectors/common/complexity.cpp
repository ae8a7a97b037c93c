#include "collectors/common/complexity.hpp"

#include <optional>

#include "collectors/common/word_runs.hpp"
#include "text/regex.hpp"

namespace varkle::collectors::common {
namespace {

std::uint64_t count_arrows(std::string_view body) {
    std::uint64_t count = 0;
    for (auto at = body.find("=>"); at != std::string_view::npos; at = body.find("=>", at + 2)) ++count;
    return count;
}

bool decision_word(std::string_view word) {
    switch (word.size()) {
        case 2: return word == "if";
        case 3: return word == "for";
        case 4: return word == "elif" || word == "case";
        case 5: return word == "while" || word == "catch";
        default: return false;
    }
}

// The matches of the decision expression in ASCII text, in one pass: its words are whole runs of word
// characters, and "&&" and "||" are taken two by two from each run of '&' or '|', as successive searches take
// them. Nothing when the text is not ASCII.
std::optional<std::uint64_t> ascii_decisions(std::string_view body) {
    std::uint64_t decisions = 0;
    for (std::size_t at = 0; at < body.size();) {
        const char c = body[at];
        if (static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
        std::size_t end = at + 1;
        if (ascii_word(c)) {
            while (end < body.size() && ascii_word(body[end])) ++end;
            if (decision_word(body.substr(at, end - at))) ++decisions;
        } else if (c == '&' || c == '|') {
            while (end < body.size() && body[end] == c) ++end;
            decisions += (end - at) / 2;
        }
        at = end;
    }
    return decisions;
}

}  // namespace

std::uint64_t cyclomatic_complexity(std::string_view body, std::optional<policy::Language> language) {
    static const text::Regex DECISION(R"(\b(?:if|elif|for|while|case|catch)\b|&&|\|\|)", "decision expression");
    std::uint64_t decisions = 0;
    if (const std::optional<std::uint64_t> ascii = ascii_decisions(body)) {
        decisions = *ascii;
    } else {
        // A search that cannot finish leaves the count of the matches found before it.
        (void)DECISION.for_each_match(body, [&](const text::RegexMatch&) { ++decisions; });
    }
    if (language == policy::Language::Rust) decisions += count_arrows(body);
    return 1 + decisions;
}

}  // namespace varkle::collectors::common
