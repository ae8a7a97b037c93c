#include "collectors/contracts/library_workarounds.hpp"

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

// Every alternative begins with an identifier character; the prototype and attribute forms need the
// identifier's whole run of [A-Za-z0-9_$] to end at a dot (a shorter run is followed by one of those
// characters, never the dot), and the third form begins with "setattr".
class Starts {
public:
    explicit Starts(std::string_view code) : code_(code) {}

    bool possible(std::size_t at) {
        if (!opens_identifier(code_[at])) return false;
        if (at >= run_end_) {
            run_end_ = at;
            while (run_end_ < code_.size() && continues_identifier(code_[run_end_])) ++run_end_;
        }
        return (run_end_ < code_.size() && code_[run_end_] == '.') || code_.substr(at).starts_with("setattr");
    }

private:
    std::string_view code_;
    std::size_t run_end_ = 0;  // end of the identifier run holding the last position asked about
};

// Where a match that begins at `at` must have ended: every form is made of names, dots, white space and an
// opening parenthesis, and ends at its first "=" or ",". Bytes outside ASCII may be white space and are kept.
// Searching only up to there keeps the engine from reading the rest of the text on each try.
std::size_t match_bound(std::string_view code, std::size_t at) {
    for (std::size_t end = at; end < code.size(); ++end) {
        const auto c = static_cast<unsigned char>(code[end]);
        if (c == '=' || c == ',') return end + 1;
        if (!continues_identifier(code[end]) && c != '.' && c != '(' && c > ' ' && c < 0x80) return end;
    }
    return code.size();
}

bool counted(std::string_view code, const text::RegexMatch& match) {
    return code[match.end() - 1] != '=' || match.end() == code.size() || code[match.end()] != '=';
}

}  // namespace

Result<Workarounds> library_workarounds(std::string_view code) {
    Workarounds found;
    Starts starts(code);
    std::size_t at = 0;
    while (at < code.size()) {
        if (!starts.possible(at)) {
            ++at;
            continue;
        }
        auto match = workaround_at().find_at(code.substr(0, match_bound(code, at)), at);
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
