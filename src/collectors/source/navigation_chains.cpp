// One observation per dotted navigation expression, handed over as soon as it is found: a corpus can hold one
// for every qualified name it writes, so no list of them is ever built.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "collectors/common/observation.hpp"
#include "collectors/source/lexical.hpp"
#include "collectors/source/source.hpp"
#include "text/regex.hpp"
#include "text/utf8.hpp"

namespace varkle::collectors::source {
namespace {

const text::Regex& navigation_expression() {
    static const text::Regex PATTERN(R"([A-Za-z_][A-Za-z0-9_]*(?:\??\.[A-Za-z_][A-Za-z0-9_]*(?:\([^()\n]*\))?){1,})",
                                     "valid built-in navigation expression");
    return PATTERN;
}

// Line and character column of ascending byte offsets of one file, each found from the previous one, so a file
// is walked once however many expressions it holds. Columns count the characters of the file's own text: a
// masked character of several bytes is several spaces in the code-only text.
class Positions {
public:
    explicit Positions(std::string_view text) : text_(text) {}

    // `offset` is a character boundary at or after the previous one.
    void advance(std::size_t offset) {
        while (true) {
            const void* feed = std::memchr(text_.data() + offset_, '\n', offset - offset_);
            if (feed == nullptr) break;
            const auto after = static_cast<std::size_t>(static_cast<const char*>(feed) - text_.data()) + 1;
            ++line_;
            column_ = 1;
            offset_ = after;
        }
        column_ += text::char_count(text_.substr(offset_, offset - offset_));
        offset_ = offset;
    }
    std::uint64_t line() const { return line_; }
    std::uint64_t column() const { return column_; }

private:
    std::string_view text_;
    std::size_t offset_ = 0;
    std::uint64_t line_ = 1;
    std::uint64_t column_ = 1;
};

}  // namespace

// No part of the expression matches a line feed, and a carriage return before a line feed cannot sit inside an
// argument list that closes: matching the whole text finds exactly the matches of its lines taken one by one.
Result<void> visit_navigation_chains(const model::SourceModel& model, const input::Input& input,
                                     const evidence::Emit& emit) {
    for (const auto& file : input.files) {
        const std::string& path = file.first;
        const std::string& text = file.second;
        auto code = authored_code(model, path);
        if (!code.ok()) return fail(code.error());
        Positions positions(text);
        auto searched = navigation_expression().for_each_match(*code, [&](const text::RegexMatch& match) {
            const std::string_view expression = match.text(*code, 0);
            positions.advance(match.start());
            json::Value evidence = json::Value::object();
            evidence.set("collector", "source_navigation_chain_v1");
            evidence.set("expression", expression);
            const auto transitions = static_cast<std::uint64_t>(std::count(expression.begin(), expression.end(), '.'));
            emit(common::observation(path + "::navigation@" + std::to_string(positions.line()),
                                     report::Location{path, positions.line(), positions.column()},
                                     {{"transitions", transitions}}, std::move(evidence)));
        });
        if (!searched.ok()) return fail(searched.error());
    }
    return {};
}

}  // namespace varkle::collectors::source
