#include "text/quote.hpp"

#include "text/hex.hpp"

namespace varkle::text {
namespace {

bool is_control(unsigned char c) { return c < 0x20 || c == 0x7F; }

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
        if (!is_control(c) || c == '\t') continue;
        out.append(text, plain, i - plain);
        append_control_escape(out, c);
        plain = i + 1;
    }
    out.append(text, plain);
}

}  // namespace varkle::text
