#pragma once
// Reading single literals.
//
// `read_literal` reads one text as exactly one literal: it fails when the text does not lex, does not begin
// with a literal, or holds anything after the literal (whitespace and comments around it are allowed).
// A minus sign directly before a number belongs to the literal (`-1` is an integer); `true` and `false` are
// Booleans. Kinds and suffixes follow the lexical grammar: a number is an integer unless it has a fractional
// part or an exponent, `0x`/`0o`/`0b` numbers are integers, so `1f32` is an integer with suffix "f32" and
// `1.0f32` a float with suffix "f32".
//
// `string_value` gives the value of a string literal (plain or raw) with its escapes resolved.

#include <cstdint>
#include <string>
#include <string_view>

#include "sys/result.hpp"

namespace varkle::rust {

enum class LiteralType : std::uint8_t { Str, ByteStr, CStr, Byte, Char, Int, Float, Bool, Unrecognized };

struct LiteralInfo {
    LiteralType type = LiteralType::Unrecognized;
    std::string suffix;  // empty when none; underscores before the suffix belong to the digits
};

Result<LiteralInfo> read_literal(std::string_view text);

// The value of a `"..."` or `r#"..."#` literal token text (an optional suffix is ignored).
Result<std::string> string_value(std::string_view literal_text);

}  // namespace varkle::rust
