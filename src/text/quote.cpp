#include "text/quote.hpp"

#include "text/hex.hpp"

namespace varkle::text {

std::string quoted_with_control_escapes(std::string_view text) {
    std::string out = "\"";
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\0': out += "\\0"; break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    out += "\\u{";
                    append_hex(out, c);
                    out += "}";
                } else {
                    out += ch;
                }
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

}  // namespace varkle::text
