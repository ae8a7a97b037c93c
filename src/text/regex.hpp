#pragma once
// A compiled pattern with the meanings the program's patterns are written for: Unicode white space, word
// boundaries and classes; `.` stops only at a line feed; `$` is the end of the subject. Malformed UTF-8 in a
// subject is matched by nothing. One compiled pattern may serve many threads at once: the only state a search
// writes is its thread's own match data.

#include <pcre2.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "sys/result.hpp"

namespace varkle::text {

class Regex {
public:
    // A pattern that does not compile is a defect of the program: std::logic_error with `invariant`.
    // `match_limit` caps the work of one search (0 keeps the library's default).
    Regex(std::string_view pattern, const char* invariant, std::uint32_t match_limit = 0);

    // The whole match, then every capture group (empty when a group did not take part).
    using Groups = std::vector<std::string_view>;

    // The first match anywhere in `subject`, or nothing when there is none. A search that cannot finish (a
    // limit reached, memory exhausted) is neither: it fails with the library's message.
    Result<std::optional<Groups>> search(std::string_view subject) const;

private:
    struct FreeCode {
        void operator()(pcre2_code* code) const { pcre2_code_free(code); }
    };
    struct FreeMatchContext {
        void operator()(pcre2_match_context* context) const { pcre2_match_context_free(context); }
    };

    std::unique_ptr<pcre2_code, FreeCode> code_;
    std::unique_ptr<pcre2_match_context, FreeMatchContext> context_;  // set up once, only read by searches
    std::uint32_t pairs_ = 0;                                         // the match and every capture group
};

}  // namespace varkle::text
