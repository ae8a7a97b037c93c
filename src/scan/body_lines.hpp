#pragma once
// Body code and comment line counting: how many distinct physical lines of a function body carry code, and how
// many carry an ordinary comment and no code. Doc comments are neither. The count reads the raw text between
// the body's two outer braces with the Rust lexer, so everything inside the braces counts (nested functions,
// closures, macro tokens).

#include <cstdint>
#include <string_view>
#include <utility>

#include "rust/syntax.hpp"
#include "sys/result.hpp"

namespace varkle::scan {

// Where a body's text lies in its file: the line on which the opening brace stands, the byte just after it
// and the byte at which the closing brace starts.
struct BodyBraces {
    std::uint64_t line = 1;
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
};

struct BodyCounts {
    std::uint64_t lines = 0;     // code lines
    std::uint64_t comments = 0;  // lines with an ordinary comment and no code
};

// The braces of a block node of `file`.
BodyBraces body_braces(const rust::File& file, const rust::Node& block);

// Counts the lines of the body text given by `braces` in `text` (the whole file). Fails with
// "invalid source span" when the offsets are inconsistent with the text.
Result<BodyCounts> body_counts(std::string_view text, const BodyBraces& braces);
Result<BodyCounts> body_counts(std::string_view text, const rust::File& file, const rust::Node& block);

}  // namespace varkle::scan
