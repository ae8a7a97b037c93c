#include "text/lines.hpp"

#include <algorithm>

#include "text/utf8.hpp"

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
    const std::size_t end = std::min(text.find('\n', start), text.size());
    return text.substr(start, end - start);
}

namespace {

bool continues(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

LineStarts::LineStarts(std::string_view text) : text_(text), starts_{0} {
    for (std::size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1))
        starts_.push_back(at + 1);
    if (std::none_of(text.begin(), text.end(), [](char c) { return (c & 0x80) != 0; })) return;
    continuations_.reserve(text.size() / kBlock + 1);
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i % kBlock == 0) continuations_.push_back(count);
        if (continues(text[i])) ++count;
    }
    if (text.size() % kBlock == 0) continuations_.push_back(count);
}

std::size_t LineStarts::line_end(std::size_t number) const {
    return number < starts_.size() ? starts_[number] - 1 : text_.size();
}

std::size_t LineStarts::continuations_before(std::size_t offset) const {
    if (continuations_.empty()) return 0;
    const std::size_t block = offset / kBlock;
    std::size_t count = continuations_[block];
    for (std::size_t i = block * kBlock; i < offset; ++i) count += continues(text_[i]) ? 1 : 0;
    return count;
}

std::size_t LineStarts::char_count(std::size_t begin, std::size_t end) const {
    return (end - begin) - (continuations_before(end) - continuations_before(begin));
}

std::size_t LineStarts::char_offset(std::size_t begin, std::size_t end, std::size_t index) const {
    if (continuations_.empty()) return index < end - begin ? begin + index : end;
    // Skip whole blocks that start no later than the wanted character, then walk the rest.
    std::size_t at = begin;
    std::size_t low = begin / kBlock + 1;
    std::size_t high = end / kBlock;
    while (low <= high) {
        const std::size_t middle = low + (high - low) / 2;
        if (char_count(begin, middle * kBlock) <= index) {
            at = middle * kBlock;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    std::size_t seen = char_count(begin, at);
    for (; at < end; ++at) {
        if (continues(text_[at])) continue;
        if (seen == index) return at;
        ++seen;
    }
    return end;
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
    return Position{line, char_count(start, offset) + 1};
}

}  // namespace varkle::text
