/*
 * Cuts method-body text into tokens by scanning its bytes by hand, decoding UTF-8 only for bytes
 * at or above 0x80 so that Unicode white space and decimal digits are recognised. Each token is
 * then normalised: keywords keep their text, other alphabetic-start names become "identifier",
 * tokens starting with an ASCII digit become "number", and everything else keeps its text. The
 * normalised tokens are counted into an ordered TokenMap. Two such maps, or their numbered forms,
 * are compared by one merge walk that sums the per-token minimum and maximum counts.
 */
#include "collectors/structural/alternative_interfaces_tokens.hpp"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <vector>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "text/whitespace.hpp"

namespace varkle::collectors::structural {
namespace {

// A character of the text: its code point (negative when malformed) and where the next one starts.
struct Character {
    std::int32_t code_point;
    std::size_t next;
};

// U8_NEXT moves `next` past one code point, or past the ill-formed bytes with a negative code
// point, so callers always advance.
Character character_at(std::string_view text, std::size_t at) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    auto next = static_cast<std::int32_t>(at);
    UChar32 c = 0;
    U8_NEXT(bytes, next, static_cast<std::int32_t>(text.size()), c);
    return {c, static_cast<std::size_t>(next)};
}

bool ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool name_character(char c) { return ascii_letter(c) || ascii_digit(c) || c == '_'; }

// The end of the decimal digit at `at`, or `at` itself when none starts there.
std::size_t digit_end(std::string_view text, std::size_t at) {
    if (at >= text.size()) return at;
    if (ascii_digit(text[at])) return at + 1;
    // An ASCII byte that is not a digit ends the run at once; only bytes at or above 0x80 need
    // decoding to test for a Unicode decimal digit.
    if (static_cast<unsigned char>(text[at]) < 0x80) return at;
    const Character c = character_at(text, at);
    return c.code_point >= 0 && u_charType(c.code_point) == U_DECIMAL_DIGIT_NUMBER ? c.next : at;
}

// A run of decimal digits with an optional fraction, starting with the digit at `at`.
std::size_t number_end(std::string_view text, std::size_t at) {
    auto run_end = [&](std::size_t from) {
        // The loop stops when `digit_end` returns its own argument, meaning no digit starts there.
        for (std::size_t next = digit_end(text, from); next != from; next = digit_end(text, from)) from = next;
        return from;
    };
    const std::size_t end = run_end(at);
    // A fraction needs at least one digit after the dot: "3.14" is one token, while "3.x" gives
    // "3" and leaves "." to be scanned as its own token.
    if (end < text.size() && text[end] == '.' && digit_end(text, end + 1) != end + 1) return run_end(end + 1);
    return end;
}

bool two_character_operator(std::string_view pair) {
    return pair == "==" || pair == "!=" || pair == "<=" || pair == ">=" || pair == "=>" || pair == "&&" || pair == "||";
}

constexpr std::array<std::string_view, 19> KEYWORDS = {
    "if",    "else",  "elif",  "for", "while", "match", "case", "switch", "return", "throw",
    "raise", "await", "yield", "and", "or",    "not",   "in",   "is",     "new",
};

// Whether the token's first character has the Unicode Alphabetic property.
bool starts_alphabetic(std::string_view token) {
    // The token is never empty, because `scan_tokens` only emits spans of at least one byte.
    if (static_cast<unsigned char>(token.front()) < 0x80) return ascii_letter(token.front());
    const std::int32_t first = character_at(token, 0).code_point;
    return first >= 0 && u_hasBinaryProperty(first, UCHAR_ALPHABETIC) != 0;
}

std::string_view normalized(std::string_view token) {
    // Keywords and "identifier" are returned as views of constant strings, while other tokens stay
    // views into the scanned text.
    if (starts_alphabetic(token)) {
        for (std::string_view keyword : KEYWORDS)
            if (token == keyword) return keyword;
        return "identifier";
    }
    // A token that starts with a non-ASCII Unicode digit is neither alphabetic nor an ASCII digit,
    // so it keeps its own text.
    if (ascii_digit(token.front())) return "number";
    return token;
}

// Scanned by hand rather than with a regular expression: a search per token from an offset would re-read the
// rest of the text each time, which made long bodies quadratic.
template <typename Visit>
void scan_tokens(std::string_view text, Visit&& visit) {
    std::size_t at = 0;
    while (at < text.size()) {
        const char first = text[at];
        std::size_t end = at + 1;
        if (static_cast<unsigned char>(first) >= 0x80) {
            const Character c = character_at(text, at);
            // Malformed bytes and Unicode white space are skipped without a visit. Any other code
            // point is either the start of a number or a token of its own.
            if (c.code_point < 0 || text::is_white_space(static_cast<char32_t>(c.code_point))) {
                at = c.next;
                continue;
            }
            end = digit_end(text, at) != at ? number_end(text, at) : c.next;
        } else if (text::is_white_space(static_cast<char32_t>(first))) {
            at = end;
            continue;
        } else if (ascii_letter(first) || first == '_') {
            while (end < text.size() && name_character(text[end])) ++end;
        } else if (ascii_digit(first)) {
            end = number_end(text, at);
        } else if (two_character_operator(text.substr(at, 2))) {
            end = at + 2;
        }
        // Any other ASCII byte, such as a lone "=" or "(", is a one-byte token, since `end` starts
        // at `at + 1`; at the last byte, `substr` yields one character, so no operator matches.
        visit(text.substr(at, end - at));
        at = end;
    }
}

}  // namespace

void for_each_token(std::string_view text, const std::function<void(std::string_view)>& visit) {
    scan_tokens(text, visit);
}

void add_normalized_tokens(std::string_view text, TokenMap& tokens) {
    add_normalized_tokens(std::vector<std::string_view>{text}, tokens);
}

void add_normalized_tokens(const std::vector<std::string_view>& texts, TokenMap& tokens) {
    // Counted by view first (keywords, "identifier", "number" or text of the texts), so that the ordered map
    // sees each distinct token once.
    std::unordered_map<std::string_view, std::uint64_t> counts;
    // The keys view either the texts or constant strings, so the texts must outlive the merge
    // below.
    for (std::string_view text : texts) scan_tokens(text, [&](std::string_view match) { ++counts[normalized(match)]; });
    for (const auto& [token, count] : counts) {
        auto found = tokens.find(token);
        // A new key is copied into a std::string, so the map owns its text independently of the
        // texts.
        if (found == tokens.end()) found = tokens.emplace(std::string(token), 0).first;
        found->second += count;
    }
}

TokenMap normalized_tokens(std::string_view text) {
    TokenMap tokens;
    add_normalized_tokens(text, tokens);
    return tokens;
}

namespace {

// Both ranges ascend by token (`first`) with counts in `second`.
template <typename Counts>
TokenSimilarity similarity_of(const Counts& left, const Counts& right) {
    TokenSimilarity similarity;
    auto l = left.begin();
    auto r = right.begin();
    // For example, left {a:2, b:1} and right {a:1, c:3} give intersection 1 (a) and union 2 + 1 +
    // 3 = 6.
    while (l != left.end() || r != right.end()) {
        if (r == right.end() || (l != left.end() && l->first < r->first)) {
            similarity.union_size += (l++)->second;
        } else if (l == left.end() || r->first < l->first) {
            similarity.union_size += (r++)->second;
        } else {
            similarity.intersection += std::min(l->second, r->second);
            similarity.union_size += std::max(l->second, r->second);
            ++l;
            ++r;
        }
    }
    return similarity;
}

}  // namespace

TokenSimilarity token_similarity(const TokenMap& left, const TokenMap& right) { return similarity_of(left, right); }

TokenSimilarity token_similarity(const NumberedTokens& left, const NumberedTokens& right) {
    return similarity_of(left, right);
}

std::vector<NumberedTokens> numbered_tokens(const std::vector<TokenMap>& maps) {
    // The table is ordered by byte order, the same order as each TokenMap, so every numbered list
    // stays ascending as `similarity_of` requires.
    std::map<std::string_view, std::uint32_t> table;
    for (const TokenMap& tokens : maps)
        for (const auto& entry : tokens) table.emplace(entry.first, 0);
    std::uint32_t next = 0;
    for (auto& entry : table) entry.second = next++;
    std::vector<NumberedTokens> numbered(maps.size());
    for (std::size_t i = 0; i < maps.size(); ++i) {
        numbered[i].reserve(maps[i].size());
        // The lookup always succeeds, because every token of every map was entered in the table
        // above.
        for (const auto& [token, count] : maps[i]) numbered[i].emplace_back(table.find(token)->second, count);
    }
    return numbered;
}

}  // namespace varkle::collectors::structural
