#pragma once
// UTF-8: strict validation (no replacement characters, no overlong forms, no surrogates), encoding, a
// forgiving decoder and character counts.

#include <cstddef>
#include <string>
#include <string_view>

#include "sys/result.hpp"

namespace varkle::text {

bool valid_utf8(std::string_view bytes);

// True when no byte has its high bit set: the text is ASCII, and so valid UTF-8.
bool is_ascii(std::string_view bytes);

// True for a byte that continues a multi-byte sequence; every other byte starts a character.
constexpr bool continues_character(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// Number of characters (code points) in valid UTF-8 text.
std::size_t char_count(std::string_view text);

// Byte offset of the character at position `index` (from 0) of valid UTF-8 text; the text's size when the
// text has fewer characters.
std::size_t char_offset(std::string_view text, std::size_t index);

// Appends the encoding of a code point up to U+10FFFF.
void append_utf8(std::string& out, char32_t code_point);

// The code point starting at byte `pos` (< text size) and its length in bytes. A lead byte that is not one,
// or that lacks its continuation bytes, reads as U+FFFD one byte long, so a scan always moves on.
char32_t decode_utf8(std::string_view text, std::size_t pos, std::size_t* length);

}  // namespace varkle::text

namespace varkle::input {

// The bytes as text when they are valid UTF-8; otherwise "non-UTF-8 input: " and the label.
Result<std::string> text(std::string bytes, std::string_view label);

}  // namespace varkle::input
