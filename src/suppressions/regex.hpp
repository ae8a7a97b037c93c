#pragma once
// A compiled pattern with the meanings the directive and declaration patterns are written for: Unicode
// white space, word boundaries and classes; `.` stops only at a line feed; `$` is the end of the subject.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varkle::suppressions {

class Regex {
public:
    // A pattern that does not compile is a defect of the program: an internal error with `invariant`.
    Regex(const std::string& pattern, const char* invariant);
    ~Regex();
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;

    // The first match anywhere in `subject`: the whole match, then every capture group (empty when a group
    // did not take part). Nothing when there is no match.
    std::optional<std::vector<std::string_view>> search(std::string_view subject) const;

private:
    void* code_;
};

}  // namespace varkle::suppressions
