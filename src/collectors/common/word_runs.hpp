#pragma once
// Every maximal run of word characters of a text, as the regular expression `\w+` of text::Regex finds them
// (Unicode word characters; malformed UTF-8 is part of no run). The text is cut at ASCII bytes that are not word
// characters, which end every run; only a piece holding other bytes needs the expression, so the all-ASCII
// pieces of source text cost no search.

#include <array>
#include <string_view>

#include "sys/result.hpp"
#include "text/regex.hpp"

namespace varkle::collectors::common {

namespace word_runs_detail {

inline constexpr std::array<bool, 128> ASCII_WORD = [] {
    std::array<bool, 128> word{};
    for (int c = '0'; c <= '9'; ++c) word[c] = true;
    for (int c = 'A'; c <= 'Z'; ++c) word[c] = true;
    for (int c = 'a'; c <= 'z'; ++c) word[c] = true;
    word['_'] = true;
    return word;
}();

// `byte` < 0x80.
inline bool ascii_word_byte(unsigned char byte) { return ASCII_WORD[byte]; }

inline const text::Regex& word_run() {
    static const text::Regex PATTERN(R"(\w+)", "valid word-run expression");
    return PATTERN;
}

}  // namespace word_runs_detail

// An ASCII word character, and one that may start a name (a letter or underscore).
inline bool ascii_word(char c) {
    return static_cast<unsigned char>(c) < 0x80 && word_runs_detail::ascii_word_byte(static_cast<unsigned char>(c));
}
inline bool ascii_name_start(char c) { return ascii_word(c) && (c < '0' || c > '9'); }

// Calls `visit` with each run, a view into `text`, left to right. Fails only when a search cannot finish.
template <typename Visit>
Result<void> for_each_word_run(std::string_view text, Visit&& visit) {
    using word_runs_detail::ascii_word_byte;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80 && !ascii_word_byte(byte)) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        bool ascii = true;
        for (; i < text.size(); ++i) {
            const auto next = static_cast<unsigned char>(text[i]);
            if (next < 0x80) {
                if (!ascii_word_byte(next)) break;
            } else {
                ascii = false;
            }
        }
        const std::string_view piece = text.substr(start, i - start);
        if (ascii) {
            visit(piece);
            continue;
        }
        auto searched = word_runs_detail::word_run().for_each_match(
            piece, [&](const text::RegexMatch& match) { visit(match.text(piece, 0)); });
        if (!searched.ok()) return fail(searched.error());
    }
    return {};
}

}  // namespace varkle::collectors::common
