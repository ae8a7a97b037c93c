#pragma once
// Hexadecimal digits: reading one of either case, writing lowercase.

#include <string>
#include <string_view>

namespace varkle::text {

inline constexpr std::string_view LOWER_HEX_DIGITS = "0123456789abcdef";

// The value of a hexadecimal digit of either case; -1 for any other character (a negative `char` becomes a
// large code point, so bytes above 0x7F are never digits).
constexpr int hex_value(char32_t c) {
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
    return -1;
}

constexpr bool is_hex_digit(char32_t c) { return hex_value(c) >= 0; }

// Appends a byte as two lowercase digits.
inline void append_hex_byte(std::string& out, unsigned char byte) {
    out += LOWER_HEX_DIGITS[byte >> 4];
    out += LOWER_HEX_DIGITS[byte & 0xF];
}

// Appends a value in lowercase digits without leading zeros ("0" for zero).
inline void append_hex(std::string& out, unsigned value) {
    char digits[2 * sizeof value];
    std::size_t count = 0;
    do {
        digits[count++] = LOWER_HEX_DIGITS[value & 0xF];
        value >>= 4;
    } while (value != 0);
    while (count > 0) out += digits[--count];
}

}  // namespace varkle::text
