#pragma once
// A compiled pattern with the meanings the program's patterns are written for:
//   \s  Unicode White_Space (U+0085, U+00A0, U+2028 are white space; U+180E is not), \S its complement;
//   \d  Unicode decimal digits;
//   \w  word characters: Alphabetic, marks, decimal digits, connector punctuation and the two joiners;
//   \b  the boundary between a word character and anything else (the text's ends count as non-word);
//   `.` every character but a line feed; `$` only at the end of the subject (and at line ends under (?m));
//   alternation is leftmost-first, repetition greedy.
// Iteration gives successive non-overlapping matches from left to right; an empty match that ends where the
// previous match ended is skipped. Malformed UTF-8 in a subject is matched by nothing. One compiled pattern may
// serve many threads at once: the only state a search writes is its thread's own match data.
//
//     static const text::Regex NAME("[A-Za-z_][A-Za-z0-9_]*", "valid identifier expression");
//     auto found = NAME.find_all(code);  // Result<std::vector<RegexMatch>>

#include <pcre2.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sys/result.hpp"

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

// How much a pattern will be used: one searched many times is compiled to machine code, which costs more than a
// handful of searches of a pattern made for one name would ever save.
enum class Searches { many, few };

class Regex {
public:
    // A pattern that does not compile is a defect of the program: an internal error with `invariant`.
    // `match_limit` caps the work of one search (0 keeps the library's default).
    Regex(std::string_view pattern, const char* invariant, std::uint32_t match_limit = 0,
          Searches searches = Searches::many);

    // The whole match, then every capture group (empty when a group did not take part).
    using Groups = std::vector<std::string_view>;

    // The first match anywhere in `subject`, or nothing when there is none. A search that cannot finish (a
    // limit reached, memory exhausted) is neither: it fails with the library's message.
    Result<std::optional<Groups>> search(std::string_view subject) const;

    // The leftmost match that starts at or after byte `from` (a character boundary); the text before `from`
    // still counts for \b and look-behind. Fails like `search`.
    Result<std::optional<RegexMatch>> find_at(std::string_view subject, std::size_t from) const;

    // Calls `visit` with each successive non-overlapping match, left to right. Stops at a failed search.
    template <typename Visit>
    Result<void> for_each_match(std::string_view subject, Visit&& visit) const {
        const bool valid = valid_subject(subject);  // once: the engine would check the rest at every search
        std::size_t from = 0;
        std::optional<std::size_t> last_end;
        RegexMatch match;  // one for the whole iteration: its groups are overwritten by every search
        while (from <= subject.size()) {
            auto found = match_into(subject, from, valid, match);
            if (!found.ok()) return fail(found.error());
            if (!*found) return {};
            if (match.start() == match.end() && last_end == match.end()) {
                if (from == subject.size()) return {};
                from = next_character(subject, from);
                continue;
            }
            last_end = match.end();
            from = match.end();
            visit(match);
        }
        return {};
    }

    Result<std::vector<RegexMatch>> find_all(std::string_view subject) const;

private:
    static std::size_t next_character(std::string_view subject, std::size_t offset);
    static bool valid_subject(std::string_view subject);
    // `valid`: the subject is valid UTF-8 and `from` a character boundary, so the engine need not check it.
    Result<std::optional<RegexMatch>> find_from(std::string_view subject, std::size_t from, bool valid) const;
    // The same search into `match` (its groups overwritten): true when found.
    Result<bool> match_into(std::string_view subject, std::size_t from, bool valid, RegexMatch& match) const;

    struct FreeCode {
        void operator()(pcre2_code* code) const { pcre2_code_free(code); }
    };
    struct FreeMatchContext {
        void operator()(pcre2_match_context* context) const { pcre2_match_context_free(context); }
    };

    // The engine's mode that skips malformed UTF-8 checks the subject from the start offset on at every search,
    // which makes iterating over a long subject quadratic; valid subjects, checked once, use `valid_code_`.
    std::unique_ptr<pcre2_code, FreeCode> code_;
    std::unique_ptr<pcre2_code, FreeCode> valid_code_;
    std::unique_ptr<pcre2_match_context, FreeMatchContext> context_;  // set up once, only read by searches
    std::uint32_t pairs_ = 0;                                         // the match and every capture group
    bool jit_ = false;                                                // both forms compiled to machine code
};

// The pattern as the engine receives it: \s, \S, \w, \W, \b and \B spelled with the Unicode properties
// above. A construct the spelling cannot express (\W inside a class, \Q quoting) is an internal error.
std::string unicode_pattern(std::string_view pattern);

// A pattern that matches `text` literally: every ASCII character other than a letter or digit escaped.
std::string escaped_literal(std::string_view text);

}  // namespace varkle::text
