/*
 * Splits text into lines, finds one line by scanning, and for repeated queries keeps each line's
 * start offset and a CharacterIndex, so position() maps a byte offset to a line and a column.
 */
#include "text/lines.hpp"

#include <algorithm>


namespace varkle::text {

std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t feed = text.find('\n', start);
        if (feed == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        std::size_t end = feed;
        // The end > start guard keeps an empty line from reading the byte before it.
        if (end > start && text[end - 1] == '\r') --end;
        lines.push_back(text.substr(start, end - start));
        start = feed + 1;
    }
    return lines;
}

std::optional<std::string_view> line_at(std::string_view text, std::uint64_t number) {
    if (number == 0) return std::nullopt;
    std::size_t start = 0;
    // Stops at the text's last line however large the requested number is.
    for (std::uint64_t line = 1; line < number; ++line) {
        const std::size_t feed = text.find('\n', start);
        if (feed == std::string_view::npos) return std::nullopt;
        start = feed + 1;
    }
    // The last line has no feed, so find gives npos and the text's size ends it.
    const std::size_t end = std::min(text.find('\n', start), text.size());
    return text.substr(start, end - start);
}

// Starting with 0 gives every text, even an empty one, a first line; "a\n" yields starts {0, 2}.
LineStarts::LineStarts(std::string_view text) : text_(text), starts_{0}, characters_(text) {
    for (std::size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1))
        starts_.push_back(at + 1);
}

std::size_t LineStarts::line_end(std::size_t number) const {
    return number < starts_.size() ? starts_[number] - 1 : text_.size();
}

std::string_view LineStarts::line(std::size_t number) const {
    const std::size_t start = starts_[number - 1];
    return text_.substr(start, line_end(number) - start);
}

LineStarts::Position LineStarts::position(std::size_t offset) const {
    offset = std::min(offset, text_.size());
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
    const auto line = static_cast<std::size_t>(after - starts_.begin());
    const std::size_t start = starts_[line - 1];
    return Position{line, characters_.char_count(start, offset) + 1};
}

}  // namespace varkle::text
