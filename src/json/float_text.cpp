/*
 * Turns a finite double into a sign, its shortest round-trip digits and the position of the
 * decimal point by taking apart the scientific text std::to_chars writes. Both printers then lay
 * out those digits. json_float switches to scientific notation outside a fixed window, while
 * plain_float never does. Non-finite values are handled before decompose is called, so it only
 * ever sees finite input.
 */
#include "json/float_text.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <system_error>

namespace varkle::json {

namespace {

// A finite double as sign, shortest digits and the position of the decimal point relative to the first digit:
// value = 0.d1d2d3... × 10^point.
struct Decimal {
    bool negative = false;
    std::string digits;
    long point = 0;
};

Decimal decompose(double value) {
    char buffer[64];
    // The shortest scientific form: 1.5e-7 is written "1.5e-07" and 1e16 is written "1e+16".
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    Decimal decimal;
    if (ec != std::errc()) {
        decimal.digits = "0";
        decimal.point = 1;
        return decimal;
    }
    std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    if (text.front() == '-') {
        decimal.negative = true;
        text.remove_prefix(1);
    }
    std::size_t e = text.find('e');
    for (char c : text.substr(0, e)) {
        if (c != '.') decimal.digits += c;
    }
    // The point sits one place to the right of the scientific exponent. For example, "1.5e-07"
    // gives digits "15" and point -6, that is 0.15 × 10^-6.
    decimal.point = std::strtol(std::string(text.substr(e + 1)).c_str(), nullptr, 10) + 1;
    return decimal;
}

}  // namespace

std::string json_float(double value) {
    if (!std::isfinite(value)) return "null";
    Decimal d = decompose(value);
    auto length = static_cast<long>(d.digits.size());
    std::string out = d.negative ? "-" : "";
    // Whole numbers with at most 16 integer digits. For example, 1e15 has digits "1" and point 16,
    // so 15 zeros are padded before ".0"; -0.0 comes out as "-0.0".
    if (d.point >= length && d.point <= 16) {
        out += d.digits;
        out.append(static_cast<std::size_t>(d.point - length), '0');
        out += ".0";
    } else if (d.point > 0 && d.point <= 16) {
        out += d.digits.substr(0, static_cast<std::size_t>(d.point));
        out += '.';
        out += d.digits.substr(static_cast<std::size_t>(d.point));
    } else if (d.point > -5 && d.point <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-d.point), '0');
        out += d.digits;
    } else {
        // Everything else uses the exponent point - 1. For example, 1.5e-7 (point -6) becomes
        // "1.5e-7"; a positive exponent is written without a "+" sign.
        out += d.digits[0];
        if (length > 1) {
            out += '.';
            out += d.digits.substr(1);
        }
        out += 'e';
        out += std::to_string(d.point - 1);
    }
    return out;
}

std::string plain_float(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    Decimal d = decompose(value);
    auto length = static_cast<long>(d.digits.size());
    std::string out = d.negative ? "-" : "";
    if (d.point >= length) {
        out += d.digits;
        out.append(static_cast<std::size_t>(d.point - length), '0');
        out += ".0";
    } else if (d.point > 0) {
        out += d.digits.substr(0, static_cast<std::size_t>(d.point));
        out += '.';
        out += d.digits.substr(static_cast<std::size_t>(d.point));
    } else {
        out += "0.";
        out.append(static_cast<std::size_t>(-d.point), '0');
        out += d.digits;
    }
    return out;
}

}  // namespace varkle::json
