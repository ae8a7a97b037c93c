#pragma once
// Regular expressions with the meanings the collectors' patterns are written for:
//   \s  Unicode White_Space (U+0085, U+00A0, U+2028 are white space; U+180E is not), \S its complement;
//   \d  Unicode decimal digits;
//   \w  word characters: Alphabetic, marks, decimal digits, connector punctuation and the two joiners;
//   \b  the boundary between a word character and anything else (the text's ends count as non-word);
//   `.` every character but a line feed; `$` only at the end of the text (and at line ends under (?m));
//   alternation is leftmost-first, repetition greedy.
// Iteration gives successive non-overlapping matches from left to right; an empty match that ends where
// the previous match ended is skipped.
//
//     static const text::UnicodeRegex NAME("[A-Za-z_][A-Za-z0-9_]*", "valid identifier expression");
//     for (const text::RegexMatch& m : NAME.find_all(code)) use(m.text(code, 0));

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varkle::text {

struct RegexSpan {
    std::size_t start = 0;
    std::size_t end = 0;
    bool matched = false;  // false for a group that took no part in the match
};

struct RegexMatch {
    std::vector<RegexSpan> groups;  // [0] is the whole match, then every capture group

    std::size_t start() const { return groups[0].start; }
    std::size_t end() const { return groups[0].end; }
    // The text of a group in the subject that was searched; empty when the group took no part.
    std::string_view text(std::string_view subject, std::size_t group) const {
        const RegexSpan& span = groups[group];
        return span.matched ? subject.substr(span.start, span.end - span.start) : std::string_view();
    }
};

struct RegexOptions {
    bool extended = false;  // white space in the pattern is not significant, `#` starts a comment
};

class UnicodeRegex {
public:
    // A pattern that does not compile is a defect of the program: std::logic_error with `invariant`.
    UnicodeRegex(std::string_view pattern, const char* invariant, RegexOptions options = {});
    ~UnicodeRegex();
    UnicodeRegex(const UnicodeRegex&) = delete;
    UnicodeRegex& operator=(const UnicodeRegex&) = delete;

    // The leftmost match that starts at or after `from` (a character boundary); the text before `from`
    // still counts for \b and look-behind. Safe to call from several threads at once.
    std::optional<RegexMatch> find_at(std::string_view subject, std::size_t from) const;

    // Successive non-overlapping matches from left to right.
    template <typename Visit>
    void for_each_match(std::string_view subject, Visit&& visit) const {
        std::size_t from = 0;
        std::optional<std::size_t> last_end;
        while (from <= subject.size()) {
            std::optional<RegexMatch> found = find_at(subject, from);
            if (!found) return;
            if (found->start() == found->end() && last_end == found->end()) {
                if (from == subject.size()) return;
                from = next_character(subject, from);
                continue;
            }
            last_end = found->end();
            from = found->end();
            visit(*found);
        }
    }

    std::vector<RegexMatch> find_all(std::string_view subject) const;

private:
    static std::size_t next_character(std::string_view subject, std::size_t offset);

    void* code_;
};

// The pattern as the engine receives it: \s, \S, \w, \W, \b and \B spelled with the Unicode properties
// above. Exposed for tests.
std::string unicode_pattern(std::string_view pattern, bool extended);

}  // namespace varkle::text
