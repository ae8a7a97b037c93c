/*
 * Counts UTF-8 characters in byte ranges from running totals of continuation bytes at each 64-byte
 * block, so a query reads one total and scans at most one block.
 */
#include "text/character_index.hpp"

#include <algorithm>

namespace varkle::text {

namespace {

// A byte of the form 10xxxxxx continues a character and never starts one.
bool continues(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

CharacterIndex::CharacterIndex(std::string_view text) : text_(text) {
    // All-ASCII text leaves the table empty, which the queries read as one character per byte.
    if (std::none_of(text.begin(), text.end(), [](char c) { return (c & 0x80) != 0; })) return;
    continuations_.reserve(text.size() / kBlock + 1);
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i % kBlock == 0) continuations_.push_back(count);
        if (continues(text[i])) ++count;
    }
    // A size of 128 adds entry 2 here, so offset 128, the text's end, still has a block to read.
    if (text.size() % kBlock == 0) continuations_.push_back(count);
}

std::size_t CharacterIndex::continuations_before(std::size_t offset) const {
    if (continuations_.empty()) return 0;
    const std::size_t block = offset / kBlock;
    std::size_t count = continuations_[block];
    for (std::size_t i = block * kBlock; i < offset; ++i) count += continues(text_[i]) ? 1 : 0;
    return count;
}

std::size_t CharacterIndex::char_count(std::size_t begin, std::size_t end) const {
    return (end - begin) - (continuations_before(end) - continuations_before(begin));
}

std::size_t CharacterIndex::char_offset(std::size_t begin, std::size_t end, std::size_t index) const {
    if (continuations_.empty()) return index < end - begin ? begin + index : end;
    // Skip whole blocks that start no later than the wanted character, then walk the rest.
    std::size_t at = begin;
    std::size_t low = begin / kBlock + 1;
    std::size_t high = end / kBlock;
    while (low <= high) {
        const std::size_t middle = low + (high - low) / 2;
        // Tries only block starts after begin and at most end; the last whose count from begin is
        // at most index is where the walk starts.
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

}  // namespace varkle::text
