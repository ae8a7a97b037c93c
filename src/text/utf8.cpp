/*
 * Checks, encodes, decodes and counts UTF-8, and accepts input bytes as text only when they pass
 * the strict check. valid_utf8 and decode_utf8 read a lead byte's top bits the same way. The
 * validator rejects overlong forms, surrogates and values above U+10FFFF. The decoder reads any
 * broken sequence as U+FFFD one byte long. The counting functions assume valid text and count only
 * the bytes that start a character.
 */
#include "text/utf8.hpp"

#include <cstdint>
#include <cstring>

namespace varkle::text {

bool valid_utf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        // Source text is nearly all ASCII: eight bytes at a time while none has its high bit set.
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, sizeof word);
            // Any byte with its 0x80 bit set ends the fast path, and the byte-by-byte code below
            // finds which byte it was. memcpy reads the eight bytes without needing aligned
            // memory.
            if ((word & 0x8080808080808080ULL) != 0) break;
            p += 8;
        }
        // Reached when the fast path used up the text exactly, as with 16 ASCII bytes.
        if (p == end) break;
        unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int length;
        std::uint32_t code;
        std::uint32_t minimum;
        // A continuation byte (10xxxxxx) or a byte of 0xF8 or above as lead falls to the else and
        // fails.
        if ((c & 0xE0) == 0xC0) {
            length = 2, code = c & 0x1F, minimum = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3, code = c & 0x0F, minimum = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4, code = c & 0x07, minimum = 0x10000;
        } else {
            return false;
        }
        // A sequence cut short by the end of the text fails instead of reading past it.
        if (end - p < length) return false;
        for (int i = 1; i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
            code = (code << 6) | (p[i] & 0x3F);
        }
        // `minimum` rejects overlong forms, so C0 80 decodes to 0 and fails. ED A0 80 decodes to
        // 0xD800, a surrogate, and F4 90 80 80 decodes to 0x110000; both fail.
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        p += length;
    }
    return true;
}

bool is_ascii(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    std::uint64_t high = 0;
    // ORs every byte together with no branch per byte, so one mask test at the end decides for the
    // whole text; an empty text gives 0 and counts as ASCII.
    for (; end - p >= 8; p += 8) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        high |= word;
    }
    for (; p < end; ++p) high |= *p;
    return (high & 0x8080808080808080ULL) == 0;
}

std::size_t char_count(std::string_view text) {
    std::size_t count = 0;
    for (char c : text)
        if (!continues_character(c)) ++count;
    return count;
}

std::size_t char_offset(std::string_view text, std::size_t index) {
    std::size_t seen = 0;
    // For "aéb" (61 C3 A9 62), index 1 gives 1, index 2 gives 3 and index 3 gives 4, the size.
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (continues_character(text[at])) continue;
        if (seen == index) return at;
        ++seen;
    }
    return text.size();
}

void append_utf8(std::string& out, char32_t code_point) {
    // Example: U+00E9 gives 0xC0|(0xE9>>6) = 0xC3, then 0x80|(0xE9&0x3F) = 0xA9.
    if (code_point < 0x80) {
        out += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        out += static_cast<char>(0xC0 | (code_point >> 6));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        out += static_cast<char>(0xE0 | (code_point >> 12));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code_point >> 18));
        out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    }
}

char32_t decode_utf8(std::string_view text, std::size_t pos, std::size_t* length) {
    const auto b0 = static_cast<unsigned char>(text[pos]);
    if (b0 < 0x80) {
        *length = 1;
        return b0;
    }
    int extra = 0;
    char32_t c = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        c = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        c = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        c = b0 & 0x07;
    } else {
        *length = 1;
        return 0xFFFD;
    }
    // All `extra` bytes must lie inside the text. A lone E2 as the last byte, or E2 82 at the end,
    // returns U+FFFD with length 1, so the caller moves on by one byte.
    if (pos + static_cast<std::size_t>(extra) >= text.size()) {
        *length = 1;
        return 0xFFFD;
    }
    // This is the forgiving reader: overlong forms and surrogates come back as their decoded
    // values.
    for (int i = 1; i <= extra; ++i) {
        const auto b = static_cast<unsigned char>(text[pos + static_cast<std::size_t>(i)]);
        if ((b & 0xC0) != 0x80) {
            *length = 1;
            return 0xFFFD;
        }
        c = (c << 6) | (b & 0x3F);
    }
    *length = static_cast<std::size_t>(extra) + 1;
    return c;
}

}  // namespace varkle::text

namespace varkle::input {

// Valid bytes are moved into the result unchanged; the label is used only in the failure message.
Result<std::string> text(std::string bytes, std::string_view label) {
    if (!text::valid_utf8(bytes)) return fail("non-UTF-8 input: " + std::string(label));
    return bytes;
}

}  // namespace varkle::input
