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
    const rust::Token& open = file.tokens()[block.first];
    const rust::Token& close = file.tokens()[block.last - 1];
    return BodyBraces{file.position(open.stop).line, open.stop, close.begin};
}

Result<BodyCounts> body_counts(std::string_view text, const BodyBraces& braces) {
    if (braces.end < braces.begin || braces.begin > text.size() || braces.end > text.size() ||
        inside_character(text, braces.begin) || inside_character(text, braces.end))
        return fail("invalid source span");
    const std::string_view body = text.substr(braces.begin, braces.end - braces.begin);

    // Lines only ever move forward through the body, so each line is settled when the next one starts: a line
    // with code counts as code, one with only an ordinary comment as comment.
    BodyCounts counts;
    std::uint64_t line = braces.line;
    bool line_code = false;
    bool line_comment = false;
    auto move_to = [&](std::uint64_t next) {
        if (next == line) return;
        if (line_code)
            ++counts.lines;
        else if (line_comment)
            ++counts.comments;
        line = next;
        line_code = false;
        line_comment = false;
    };
    rust::RawLexer lexer(body);
    std::size_t offset = 0;
    while (!lexer.at_end()) {
        const rust::RawToken token = lexer.next();
        const std::string_view part = body.substr(offset, token.length);
        const bool is_comment = token.kind == rust::RawKind::LineComment || token.kind == rust::RawKind::BlockComment;
        const bool is_code = !is_comment && token.kind != rust::RawKind::Whitespace;
        const bool ordinary = is_comment && token.doc == rust::DocStyle::None;
        std::uint64_t chunk_line = line;
        std::size_t start = 0;
        while (true) {
            const std::size_t feed = part.find('\n', start);
            const std::string_view chunk =
                part.substr(start, feed == std::string_view::npos ? std::string_view::npos : feed - start);
            move_to(chunk_line);
            if (is_code && !chunk.empty()) line_code = true;
            if (ordinary && !line_comment && !text::is_unicode_blank(chunk)) line_comment = true;
            if (feed == std::string_view::npos) break;
            start = feed + 1;
            ++chunk_line;
        }
        offset += token.length;
    }
    move_to(line + 1);
    return counts;
}

Result<BodyCounts> body_counts(std::string_view text, const rust::File& file, const rust::Node& block) {
    return body_counts(text, body_braces(file, block));
}

}  // namespace varkle::scan
