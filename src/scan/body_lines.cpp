#include "scan/body_lines.hpp"

#include "rust/lexer.hpp"
#include "text/utf8.hpp"
#include "text/whitespace.hpp"

namespace varkle::scan {
namespace {

bool inside_character(std::string_view text, std::uint64_t offset) {
    return offset < text.size() && text::continues_character(text[offset]);
}

}  // namespace

BodyBraces body_braces(const rust::File& file, const rust::Node& block) {
    const std::uint32_t after_open = file.tokens().stop(block.first);
    const rust::Token& close = file.tokens()[block.last - 1];
    return BodyBraces{file.position(after_open).line, after_open, close.begin};
}

namespace {

bool valid_span(std::string_view text, const BodyBraces& braces) {
    return braces.end >= braces.begin && braces.begin <= text.size() && braces.end <= text.size() &&
           !inside_character(text, braces.begin) && !inside_character(text, braces.end);
}

// Lines only ever move forward through a body, so each line is settled when the next one starts: a line with
// code counts as code, one with only an ordinary comment as comment.
class LineTally {
public:
    explicit LineTally(std::uint64_t line) : line_(line) {}

    // One token's text: code, an ordinary comment, or neither (white space, a doc comment).
    void add(std::string_view part, bool code, bool ordinary_comment) {
        std::size_t start = 0;
        while (true) {
            const std::size_t feed = part.find('\n', start);
            const std::string_view chunk =
                part.substr(start, feed == std::string_view::npos ? std::string_view::npos : feed - start);
            if (code && !chunk.empty()) line_code_ = true;
            if (ordinary_comment && !line_comment_ && !text::is_unicode_blank(chunk)) line_comment_ = true;
            if (feed == std::string_view::npos) break;
            next_line();
            start = feed + 1;
        }
    }

    // A token that cannot span lines (all but literals and doc comments): code on the current line.
    void code() { line_code_ = true; }

    // White space between tokens, or white space and comments when it holds a slash. Gaps are short: one pass
    // counts their line feeds, and only a gap with a slash or a non-ASCII character is lexed: the parse drops
    // spaces such as U+00A0 that the lexer has no kind for, and those count as code.
    void gap(const char* begin, const char* end) {
        std::uint64_t feeds = 0;
        for (const char* c = begin; c != end; ++c) {
            if (*c == '/' || static_cast<unsigned char>(*c) >= 0x80) {
                add_raw(std::string_view(begin, static_cast<std::size_t>(end - begin)));
                return;
            }
            feeds += *c == '\n' ? 1 : 0;
        }
        if (feeds == 0) return;
        // The first line feed settles the line before it; the lines after it up to the last hold nothing.
        next_line();
        line_ += feeds - 1;
    }

    // Text that holds only white space and comments, lexed to tell them apart.
    void add_raw(std::string_view part) {
        rust::RawLexer lexer(part);
        std::size_t offset = 0;
        while (!lexer.at_end()) {
            const rust::RawToken token = lexer.next();
            const bool is_comment =
                token.kind == rust::RawKind::LineComment || token.kind == rust::RawKind::BlockComment;
            add(part.substr(offset, token.length), !is_comment && token.kind != rust::RawKind::Whitespace,
                is_comment && token.doc == rust::DocStyle::None);
            offset += token.length;
        }
    }

    BodyCounts finish() {
        next_line();
        return counts_;
    }

private:
    void next_line() {
        if (line_code_)
            ++counts_.lines;
        else if (line_comment_)
            ++counts_.comments;
        ++line_;
        line_code_ = false;
        line_comment_ = false;
    }

    BodyCounts counts_;
    std::uint64_t line_;
    bool line_code_ = false;
    bool line_comment_ = false;
};

}  // namespace

Result<BodyCounts> body_counts(std::string_view text, const BodyBraces& braces) {
    if (!valid_span(text, braces)) return fail("invalid source span");
    LineTally tally(braces.line);
    tally.add_raw(text.substr(braces.begin, braces.end - braces.begin));
    return tally.finish();
}

Result<BodyCounts> body_counts(std::string_view text, const rust::File& file, const rust::Node& block) {
    const BodyBraces braces = body_braces(file, block);
    if (!valid_span(text, braces)) return fail("invalid source span");
    // The parse already found the significant tokens: only the text between them, white space and ordinary
    // comments, is lexed again, and only where a comment can start.
    LineTally tally(braces.line);
    const char* const data = text.data();
    const rust::TokenVector& tokens = file.tokens();
    std::uint64_t at = braces.begin;
    for (std::uint32_t index = block.first + 1; index + 1 < block.last; ++index) {
        const rust::Token& token = tokens[index];
        const std::uint32_t stop = tokens.stop(index);
        if (token.begin < at || stop > braces.end) return body_counts(text, braces);
        // The parse splits `##` and `#"` into a lone `#` and lexes on after it, which can pair quotes other than
        // the lexer does from the body's start: such a body is lexed whole.
        if (token.kind == rust::TokenKind::Punct && token.punct() == '#' && stop < braces.end &&
            (data[stop] == '#' || data[stop] == '"'))
            return body_counts(text, braces);
        tally.gap(data + at, data + token.begin);
        if (token.kind == rust::TokenKind::Literal || token.kind == rust::TokenKind::DocComment)
            tally.add(std::string_view(data + token.begin, stop - token.begin),
                      token.kind != rust::TokenKind::DocComment, false);
        else tally.code();
        at = stop;
    }
    tally.gap(data + at, data + braces.end);
    return tally.finish();
}

}  // namespace varkle::scan
