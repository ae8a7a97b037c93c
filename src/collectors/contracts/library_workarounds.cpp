#include "collectors/contracts/library_workarounds.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "collectors/common/word_runs.hpp"
#include "text/regex.hpp"
#include "text/whitespace.hpp"

namespace varkle::collectors::contracts {
namespace {

constexpr std::string_view WORKAROUND =
    R"((?m)(?:\b[A-Za-z_$][A-Za-z0-9_$]*\.prototype\.[A-Za-z_$][A-Za-z0-9_$]*\s*=|\bsetattr\s*\(\s*[A-Za-z_][A-Za-z0-9_.]*\s*,|\b[A-Za-z_][A-Za-z0-9_]*\.[A-Za-z_][A-Za-z0-9_]*\.[A-Za-z_][A-Za-z0-9_]*\s*=))";

// The pattern tried at one position only. Searching the whole text makes the engine test its Unicode word
// boundary at every byte; trying just the positions where a match can begin finds the same matches.
const text::Regex& workaround_at() {
    static const text::Regex ANCHORED("\\G(?:" + std::string(WORKAROUND) + ")", "valid library workaround expression");
    return ANCHORED;
}

bool opens_identifier(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '$'; }

bool continues_identifier(char c) { return opens_identifier(c) || (c >= '0' && c <= '9'); }

using common::ascii_name_start;
using common::ascii_word;

// Where the engine may look when it tries the pattern at a position, and whether a try can succeed at all.
// The assignment forms are a name, ".prototype." or a dot, a name, a dot, a name, white space and "="; the
// setattr form is "setattr", white space, "(", white space, a dotted name, white space and ",". Checking those
// shapes first leaves the engine only tries that fail at once on the opening word boundary or succeed, and
// searching only up to the shape's end keeps it from reading the rest of the text on every try.
class Shapes {
public:
    explicit Shapes(std::string_view code) : code_(code) {}

    // The end of the text that a try at `at` needs, or 0 when no form can match there.
    std::size_t try_end(std::size_t at) {
        const char c = code_[at];
        if (!opens_identifier(c) || !boundary_possible(at)) return 0;
        run(at);
        std::size_t end = prototype_end_;
        // A "$" inside the name leaves the plain form's first name short of the dot.
        if (c != '$' && (!last_dollar_ || *last_dollar_ < at)) end = std::max(end, attribute_end_);
        if (code_.substr(at).starts_with("setattr")) end = std::max(end, setattr_end(at));
        return end;
    }

private:
    // Every form opens on a word boundary before an identifier character ("$" is none, "_" and digits are); a
    // character outside ASCII may be a word character, so the engine decides there.
    bool boundary_possible(std::size_t at) const {
        if (at == 0) return code_[at] != '$';
        const char before = code_[at - 1];
        if (static_cast<unsigned char>(before) >= 0x80) return true;
        return code_[at] == '$' ? ascii_word(before) : !ascii_word(before);
    }

    std::size_t skip(std::size_t from, bool (*take)(char)) const {
        while (from < code_.size() && take(code_[from])) ++from;
        return from;
    }

    // White space as the pattern's \s takes it: the Unicode White_Space characters.
    std::size_t skip_space(std::size_t from) const {
        return code_.size() - text::trim_leading_unicode_whitespace(code_.substr(from)).size();
    }

    bool at_char(std::size_t at, char c) const { return at < code_.size() && code_[at] == c; }

    // A name of the given classes starting at `from`: its end, or `from` when none starts there.
    std::size_t name(std::size_t from, bool (*first)(char), bool (*rest)(char)) const {
        return from < code_.size() && first(code_[from]) ? skip(from + 1, rest) : from;
    }

    // After the last name: white space and the "=" that ends the form, or 0.
    std::size_t assignment_end(std::size_t from) const {
        const std::size_t sign = skip_space(from);
        return at_char(sign, '=') ? sign + 1 : 0;
    }

    // The identifier run holding `at` and where each assignment form ends after it: the same for every position
    // of the run.
    void run(std::size_t at) {
        if (at >= run_start_ && at < run_end_) return;
        run_start_ = at;
        run_end_ = skip(at, continues_identifier);
        last_dollar_.reset();
        for (std::size_t i = at; i < run_end_; ++i)
            if (code_[i] == '$') last_dollar_ = i;

        prototype_end_ = 0;
        constexpr std::string_view PROTOTYPE = ".prototype.";
        if (code_.substr(run_end_).starts_with(PROTOTYPE)) {
            const std::size_t from = run_end_ + PROTOTYPE.size();
            const std::size_t member = name(from, opens_identifier, continues_identifier);
            if (member != from) prototype_end_ = assignment_end(member);
        }

        attribute_end_ = 0;
        std::size_t end = run_end_;
        for (int dot = 0; dot < 2; ++dot) {
            if (!at_char(end, '.')) return;
            const std::size_t next = name(end + 1, ascii_name_start, ascii_word);
            if (next == end + 1) return;
            end = next;
        }
        attribute_end_ = assignment_end(end);
    }

    std::size_t setattr_end(std::size_t at) const {
        const std::size_t open = skip_space(at + 7);
        if (!at_char(open, '(')) return 0;
        const std::size_t from = skip_space(open + 1);
        const std::size_t target = name(from, ascii_name_start, [](char c) { return ascii_word(c) || c == '.'; });
        if (target == from) return 0;
        const std::size_t comma = skip_space(target);
        return at_char(comma, ',') ? comma + 1 : 0;
    }

    std::string_view code_;
    std::size_t run_start_ = 0;
    std::size_t run_end_ = 0;
    std::optional<std::size_t> last_dollar_;
    std::size_t prototype_end_ = 0;
    std::size_t attribute_end_ = 0;
};

bool counted(std::string_view code, const text::RegexMatch& match) {
    return code[match.end() - 1] != '=' || match.end() == code.size() || code[match.end()] != '=';
}

}  // namespace

Result<Workarounds> library_workarounds(std::string_view code) {
    Workarounds found;
    Shapes shapes(code);
    std::size_t at = 0;
    while (at < code.size()) {
        const std::size_t end = shapes.try_end(at);
        if (end == 0) {
            ++at;
            continue;
        }
        auto match = workaround_at().find_at(code.substr(0, end), at);
        if (!match.ok()) return fail(match.error());
        if (!*match) {
            ++at;
            continue;
        }
        if (counted(code, **match)) {
            if (!found.first) found.first = at;
            ++found.count;
        }
        at = (*match)->end();  // never empty: every form consumes at least a name and a sign
    }
    return found;
}

}  // namespace varkle::collectors::contracts
