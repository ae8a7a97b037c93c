#include "text/quote.hpp"

#include "text/hex.hpp"

namespace varkle::text {
namespace {

bool is_control(unsigned char c) { return c < 0x20 || c == 0x7F; }

// The second byte of the UTF-8 encoding of a C1 control (U+0080..U+009F, always 0xC2 and this byte), which
// equals the code point. Terminals act on these as on C0 controls: U+009B starts a sequence as ESC [ does.
bool is_c1_second_byte(unsigned char c) { return c >= 0x80 && c <= 0x9F; }

void append_control_escape(std::string& out, unsigned char c) {
    switch (c) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\0': out += "\\0"; break;
        default:
            out += "\\u{";
            append_hex(out, c);
            out += "}";
    }
}

}  // namespace

std::string quoted_with_control_escapes(std::string_view text) {
    std::string out = "\"";
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (is_control(c)) {
            append_control_escape(out, c);
        } else {
            out += ch;
        }
    }
    out += '"';
    return out;
}

std::string quoted_with_quote_escapes(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

void append_with_control_escapes(std::string& out, std::string_view text) {
    // Plain runs are appended whole: most texts hold no control character at all.
    std::size_t plain = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (is_control(c) && c != '\t') {
            out.append(text, plain, i - plain);
            append_control_escape(out, c);
            plain = i + 1;
        } else if (c == 0xC2 && i + 1 < text.size() && is_c1_second_byte(static_cast<unsigned char>(text[i + 1]))) {
            // 0xC2 only ever leads a character, so the pair is one character whatever comes before it.
            out.append(text, plain, i - plain);
            append_control_escape(out, static_cast<unsigned char>(text[i + 1]));
            plain = i + 2;
            ++i;
        }
    }
    out.append(text, plain);
}

}  // namespace varkle::text
