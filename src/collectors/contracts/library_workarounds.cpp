#include "collectors/contracts/library_workarounds.hpp"

#include <algorithm>
#include <string>

#include "text/regex.hpp"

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

bool ascii_word(char c) { return continues_identifier(c) && c != '$'; }

// White space as the pattern's \s may take it: ASCII controls and blanks, and any byte outside ASCII.
bool may_be_space(char c) { return static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 0x80; }

// Where the engine may look when it tries the pattern at a position. The two assignment forms are three
// names joined by dots, white space and "="; the setattr form is "setattr", white space, "(", white space, a
// dotted name, white space and ",". A match never reaches past the end of its form's shape, so searching only
// up to there finds the same match and keeps the engine from reading the rest of the text on every try.
class Shapes {
public:
    explicit Shapes(std::string_view code) : code_(code) {}

    // Whether a match can begin at `at`: the word boundary that opens every form, as far as ASCII decides it,
    // and either "setattr" or a name whose run of [A-Za-z0-9_$] ends at a dot (a shorter run is followed by one
    // of those characters, never by the dot).
    bool possible(std::size_t at) {
        const char c = code_[at];
        if (!opens_identifier(c)) return false;
        if (at > 0) {
            const char before = code_[at - 1];
            if (c == '$' ? !ascii_word(before) && static_cast<unsigned char>(before) < 0x80 : ascii_word(before))
                return false;
        }
        run(at);
        return code_.substr(at).starts_with("setattr") || (run_end_ < code_.size() && code_[run_end_] == '.');
    }

    // The end of the text the engine needs for a try at `at`, where `possible` held.
    std::size_t bound(std::size_t at) {
        run(at);
        std::size_t end = dotted_end_;
        if (code_.substr(at).starts_with("setattr")) end = std::max(end, setattr_end(at));
        return end;
    }

private:
    std::size_t skip(std::size_t from, bool (*take)(char)) const {
        while (from < code_.size() && take(code_[from])) ++from;
        return from;
    }

    bool at_char(std::size_t at, char c) const { return at < code_.size() && code_[at] == c; }

    // The identifier run holding `at`, and how far three dotted names, white space and "=" reach from it; the
    // same for every position of the run.
    void run(std::size_t at) {
        if (at < run_end_ && at >= run_start_) return;
        run_start_ = at;
        run_end_ = skip(at, continues_identifier);
        std::size_t end = run_end_;
        for (int dot = 0; dot < 2 && at_char(end, '.'); ++dot) end = skip(end + 1, continues_identifier);
        end = skip(end, may_be_space);
        dotted_end_ = at_char(end, '=') ? end + 1 : end;
    }

    std::size_t setattr_end(std::size_t at) const {
        std::size_t end = skip(at + 7, may_be_space);
        if (!at_char(end, '(')) return end;
        end = skip(end + 1, may_be_space);
        end = skip(end, [](char c) { return ascii_word(c) || c == '.'; });
        end = skip(end, may_be_space);
        return at_char(end, ',') ? end + 1 : end;
    }

    std::string_view code_;
    std::size_t run_start_ = 0;
    std::size_t run_end_ = 0;
    std::size_t dotted_end_ = 0;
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
        if (!shapes.possible(at)) {
            ++at;
            continue;
        }
        auto match = workaround_at().find_at(code.substr(0, shapes.bound(at)), at);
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
