/*
 * Parses JSON from a text held as a view, advancing a byte index and throwing Reader::Error at the
 * first problem, with a line and column taken from the index where one is known. Each typed entry
 * point first skips white space and checks the first byte. It then either reads the value or
 * reports what it met instead through invalid_type. Arrays and objects go through enclosed, which
 * holds one Depth level against remaining_depth_ and gives a position to errors that callbacks
 * raise without one. The callbacks are expected to read one value per call. Skipped values are
 * checked for syntax only, by an iterative walk that keeps its own bracket stack.
 */
#include "json/reader.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "json/float_text.hpp"
#include "text/hex.hpp"
#include "text/quote.hpp"
#include "text/utf8.hpp"

namespace varkle::json {

namespace {

// Message texts for the thrown errors; most of them get a line and column appended by Error::text.
constexpr std::string_view kEofValue = "EOF while parsing a value";
constexpr std::string_view kEofString = "EOF while parsing a string";
constexpr std::string_view kEofObject = "EOF while parsing an object";
constexpr std::string_view kEofList = "EOF while parsing a list";
constexpr std::string_view kExpectedValue = "expected value";
constexpr std::string_view kExpectedIdent = "expected ident";
constexpr std::string_view kExpectedColon = "expected `:`";
constexpr std::string_view kExpectedObjectComma = "expected `,` or `}`";
constexpr std::string_view kExpectedListComma = "expected `,` or `]`";
constexpr std::string_view kKeyMustBeString = "key must be a string";
constexpr std::string_view kTrailingComma = "trailing comma";
constexpr std::string_view kTrailingCharacters = "trailing characters";
constexpr std::string_view kInvalidNumber = "invalid number";
constexpr std::string_view kNumberOutOfRange = "number out of range";
constexpr std::string_view kInvalidEscape = "invalid escape";
constexpr std::string_view kInvalidCodePoint = "invalid unicode code point";
constexpr std::string_view kEndOfHexEscape = "unexpected end of hex escape";
constexpr std::string_view kLoneSurrogate = "lone leading surrogate in hex escape";
constexpr std::string_view kControlCharacter = "control character (\\u0000-\\u001F) found while parsing a string";
constexpr std::string_view kRecursionLimit = "recursion limit exceeded";

bool is_digit(int c) { return c >= '0' && c <= '9'; }

// `a * 10 + digit` would exceed `maximum`.
template <typename T>
bool overflows(T a, int digit, T maximum) {
    // Tests before multiplying, so nothing wraps. For uint64 the limit is 18446744073709551615, so
    // a = 1844674407370955161 overflows with digit 6 but not with digit 5.
    return a >= maximum / 10 && (a > maximum / 10 || static_cast<T>(digit) > maximum % 10);
}

// "`a`", "`a` or `b`", "one of `a`, `b`, `c`".
std::string one_of(std::initializer_list<std::string_view> names) {
    std::string text;
    // Two names are joined by "or" without "one of". A single name is just quoted, and an empty
    // list gives an empty text.
    if (names.size() == 2)
        return "`" + std::string(*names.begin()) + "` or `" + std::string(*(names.begin() + 1)) + "`";
    if (names.size() > 2) text = "one of ";
    bool first = true;
    for (std::string_view name : names) {
        if (!first) text += ", ";
        first = false;
        text += "`";
        text += name;
        text += "`";
    }
    return text;
}

// How a string met in place of something else is shown: quoted, with quotes, backslashes and control
// characters escaped so the message stays on one line.
std::string describe_string(std::string_view value) { return "string " + text::quoted_with_control_escapes(value); }

// Decimal exponent of the leading significant digit of a well-formed JSON number with a nonzero digit.
long long magnitude(std::string_view number) {
    // Example: "0.00123e2" has no significant digit before the point and two zeros after it, so
    // the lead is -3 and the result is -1 (0.123). "123.4e-1" gives lead 2 and result 1.
    long long digits_before_point = 0;
    long long leading_zeros_after_point = 0;
    bool seen_nonzero = false;
    bool after_point = false;
    std::size_t i = 0;
    if (i < number.size() && number[i] == '-') ++i;
    for (; i < number.size() && number[i] != 'e' && number[i] != 'E'; ++i) {
        char c = number[i];
        if (c == '.') {
            after_point = true;
        } else if (!after_point) {
            if (seen_nonzero || c != '0') {
                seen_nonzero = true;
                ++digits_before_point;
            }
        } else if (!seen_nonzero) {
            if (c == '0') {
                ++leading_zeros_after_point;
            } else {
                seen_nonzero = true;
            }
        }
    }
    long long exponent = 0;
    if (i < number.size()) {
        ++i;
        bool negative = false;
        if (i < number.size() && (number[i] == '+' || number[i] == '-')) negative = number[i++] == '-';
        for (; i < number.size(); ++i) {
            // The clamp keeps an exponent of any length from overflowing; the caller only compares
            // the result against zero.
            exponent = std::min(exponent * 10 + (number[i] - '0'), 1'000'000'000'000LL);
        }
        if (negative) exponent = -exponent;
    }
    // With digits before the point, the lead is their count less one. Otherwise it is minus one
    // more than the number of zeros right after the point.
    long long lead = digits_before_point > 0 ? digits_before_point - 1 : -(leading_zeros_after_point + 1);
    return lead + exponent;
}

}  // namespace

// kind tells which of u, i or f holds the value: a plain nonnegative integer goes in u, a negative
// integer down to -2^63 in i, and everything else in f.
struct Reader::Number {
    enum class Kind { unsigned_integer, signed_integer, floating } kind = Kind::unsigned_integer;
    std::uint64_t u = 0;
    std::int64_t i = 0;
    double f = 0;

    std::string describe() const {
        switch (kind) {
            case Kind::unsigned_integer: return "integer `" + std::to_string(u) + "`";
            case Kind::signed_integer: return "integer `" + std::to_string(i) + "`";
            case Kind::floating: break;
        }
        // Floats are shown in plain notation without an exponent, so "-0" reads as "-0.0".
        return "floating point `" + plain_float(f) + "`";
    }
};

// Counts one level of array or object nesting for as long as it lives.
class Reader::Depth {
public:
    // Taking a level decrements remaining_depth_, and reaching zero throws the recursion-limit
    // error at the bracket. The destructor gives the level back when the scope ends.
    explicit Depth(Reader& reader) : reader_(reader) {
        if (--reader_.remaining_depth_ == 0) reader_.error_at_peek(kRecursionLimit);
    }
    ~Depth() { ++reader_.remaining_depth_; }
    Depth(const Depth&) = delete;
    Depth& operator=(const Depth&) = delete;

private:
    Reader& reader_;
};

// ---- errors and positions ---------------------------------------------------------------------------------

void Reader::Error::place(std::size_t line, std::size_t column) {
    line_ = line;
    column_ = column;
    positioned_ = true;
}

// Only a placed error carries " at line L column C". One raised by fail stays bare until locate
// places it.
std::string Reader::Error::text() const {
    if (!positioned_) return message_;
    return message_ + " at line " + std::to_string(line_) + " column " + std::to_string(column_);
}

std::pair<std::size_t, std::size_t> Reader::position_of(std::size_t index) const {
    std::string_view before = text_.substr(0, index);
    std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    std::size_t last = before.rfind('\n');
    std::size_t column = last == std::string_view::npos ? index : index - (last + 1);
    return {line, column};
}

// Points at the byte just consumed, since index_ has already moved past it.
void Reader::error_here(std::string_view message) const {
    auto [line, column] = position_of(index_);
    throw Error(std::string(message), line, column);
}

// For a problem with the byte about to be read: it points at that byte, or at the end of the text.
void Reader::error_at_peek(std::string_view message) const {
    // index_ + 1 makes the byte at index_ count as read. The cap at the text's size makes an
    // end-of-text error point just past the last byte.
    auto [line, column] = position_of(std::min(text_.size(), index_ + 1));
    throw Error(std::string(message), line, column);
}

void Reader::locate(Error& error) const {
    // A position already given is kept, so only position-less errors take the reader's current
    // index.
    if (error.positioned()) return;
    auto [line, column] = position_of(index_);
    error.place(line, column);
}

// Thrown without a position; enclosed gives it one once the rest of the container has been passed.
void Reader::fail(std::string message) { throw Error(std::move(message)); }

// ---- bytes ------------------------------------------------------------------------------------------------

int Reader::next() {
    // Bytes come back as 0 to 255, so -1 marks the end and callers test c < 0 for it.
    if (at_end()) return -1;
    return static_cast<unsigned char>(text_[index_++]);
}

int Reader::skip_white_space() {
    while (!at_end()) {
        char c = text_[index_];
        // Only JSON's four white-space bytes are skipped.
        if (c != ' ' && c != '\n' && c != '\t' && c != '\r') break;
        ++index_;
    }
    return peek();
}

void Reader::end() {
    // Anything other than white space after the value is refused, pointed at its first byte.
    if (skip_white_space() >= 0) error_at_peek(kTrailingCharacters);
}

void Reader::expect_ident(std::string_view rest) {
    // Called after the first letter has been consumed, so rest is the remainder of null, true or
    // false. A wrong byte is reported after it.
    for (char expected : rest) {
        int c = next();
        if (c < 0) error_here(kEofValue);
        if (c != static_cast<unsigned char>(expected)) error_here(kExpectedIdent);
    }
}

// Reports the value met where `expected` was wanted. Scalars are consumed first, so the position follows them;
// an array or object met is not consumed.
void Reader::invalid_type(std::string_view expected) {
    std::string met;
    switch (peek()) {
        // Each scalar is read in full, so both its description and the error position include it.
        // A malformed scalar throws its own syntax error first.
        case 'n': ++index_; expect_ident("ull"); met = "null"; break;
        case 't': ++index_; expect_ident("rue"); met = "boolean `true`"; break;
        case 'f': ++index_; expect_ident("alse"); met = "boolean `false`"; break;
        // The minus sign has already been passed, and parse_number(false) takes it into account,
        // so the described value is negative.
        case '-': ++index_; met = parse_number(false).describe(); break;
        case '0': case '1': case '2': case '3': case '4':
        case '5': case '6': case '7': case '8': case '9': met = parse_number(true).describe(); break;
        case '"': ++index_; met = describe_string(parse_string()); break;
        // Brackets are only named, and the position stays at the bracket.
        case '[': met = "sequence"; break;
        case '{': met = "map"; break;
        default: error_at_peek(kExpectedValue);
    }
    auto [line, column] = position_of(index_);
    throw Error("invalid type: " + met + ", expected " + std::string(expected), line, column);
}

// ---- strings ----------------------------------------------------------------------------------------------

std::string Reader::parse_string() {
    // Called after the opening quote. Runs of plain bytes are copied whole between escapes, and
    // start marks the run not yet copied.
    std::string out;
    std::size_t start = index_;
    for (;;) {
        while (!at_end()) {
            auto c = static_cast<unsigned char>(text_[index_]);
            // Stops at the closing quote, a backslash or a raw control byte below 0x20. Bytes from
            // 0x80 up pass here and are checked as UTF-8 at the end.
            if (c == '"' || c == '\\' || c < 0x20) break;
            ++index_;
        }
        if (at_end()) error_here(kEofString);
        char c = text_[index_];
        out.append(text_.substr(start, index_ - start));
        ++index_;
        if (c == '"') {
            // Raw bytes that do not form UTF-8 fail here, with the position after the closing
            // quote.
            if (!text::valid_utf8(out)) error_here(kInvalidCodePoint);
            return out;
        }
        // The only other stop is a control byte below 0x20, which JSON strings may not hold raw.
        if (c != '\\') error_here(kControlCharacter);
        parse_escape(out);
        // The next run starts after the escape just decoded.
        start = index_;
    }
}

void Reader::parse_escape(std::string& out) {
    int c = next();
    switch (c) {
        case -1: error_here(kEofString);
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': parse_unicode_escape(out); break;
        default: error_here(kInvalidEscape);
    }
}

std::uint16_t Reader::hex_escape() {
    // With fewer than four bytes left, the index moves to the end so the end-of-string error
    // points there.
    if (text_.size() - index_ < 4) {
        index_ = text_.size();
        error_here(kEofString);
    }
    int value = 0;
    bool valid = true;
    for (int k = 0; k < 4; ++k) {
        int digit = text::hex_value(text_[index_ + static_cast<std::size_t>(k)]);
        if (digit < 0) valid = false;
        value = value * 16 + (digit < 0 ? 0 : digit);
    }
    index_ += 4;
    if (!valid) error_here(kInvalidEscape);
    return static_cast<std::uint16_t>(value);
}

// Text must be valid Unicode: a surrogate escape has to be a leading one followed at once by a trailing one.
void Reader::parse_unicode_escape(std::string& out) {
    // A trailing surrogate in first place is refused; any code unit outside the surrogate range is
    // appended as UTF-8 directly.
    std::uint16_t first = hex_escape();
    if (first >= 0xDC00 && first <= 0xDFFF) error_here(kLoneSurrogate);
    if (first < 0xD800 || first > 0xDBFF) {
        text::append_utf8(out, first);
        return;
    }
    for (char expected : {'\\', 'u'}) {
        int c = peek();
        if (c < 0) error_here(kEofString);
        ++index_;
        if (c != expected) error_here(kEndOfHexEscape);
    }
    std::uint16_t second = hex_escape();
    if (second < 0xDC00 || second > 0xDFFF) error_here(kLoneSurrogate);
    text::append_utf8(out, ((static_cast<char32_t>(first - 0xD800) << 10) | (second - 0xDC00u)) + 0x10000u);
}

// Skipped strings are only checked for their escapes and control characters.
void Reader::ignore_string() {
    for (;;) {
        while (!at_end()) {
            auto c = static_cast<unsigned char>(text_[index_]);
            if (c == '"' || c == '\\' || c < 0x20) break;
            ++index_;
        }
        if (at_end()) error_here(kEofString);
        char c = text_[index_];
        ++index_;
        // Nothing is copied, and raw bytes are not checked as UTF-8; raw checks the span it
        // returns.
        if (c == '"') return;
        if (c != '\\') error_here(kControlCharacter);
        ignore_escape();
    }
}

void Reader::ignore_escape() {
    int c = next();
    switch (c) {
        case -1: error_here(kEofString);
        case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't': return;
        // Only the four hex digits are checked, not surrogate pairing, so a lone surrogate in a
        // skipped string passes.
        case 'u': hex_escape(); return;
        default: error_here(kInvalidEscape);
    }
}

// ---- numbers ----------------------------------------------------------------------------------------------

// Called after a leading minus sign has been consumed (positive == false) or at the first digit.
Reader::Number Reader::parse_number(bool positive) {
    // start keeps the minus sign inside the span that finish_float later hands to from_chars and
    // magnitude.
    std::size_t start = positive ? index_ : index_ - 1;
    int c = next();
    if (c < 0) error_here(kEofValue);
    std::uint64_t significand = 0;
    bool overflowed = false;
    bool nonzero = false;
    if (c == '0') {
        // A leading zero may not be followed by another digit: "01" is refused at the 1.
        if (is_digit(peek())) error_at_peek(kInvalidNumber);
    } else if (c >= '1' && c <= '9') {
        significand = static_cast<std::uint64_t>(c - '0');
        nonzero = true;
        while (is_digit(peek())) {
            int digit = peek() - '0';
            // Once the significand has overflowed, digits are still consumed but no longer
            // accumulated. The number is then read again as a float from its text.
            if (overflowed || overflows<std::uint64_t>(significand, digit, std::numeric_limits<std::uint64_t>::max())) {
                overflowed = true;
            } else {
                significand = significand * 10 + static_cast<std::uint64_t>(digit);
            }
            ++index_;
        }
    } else {
        error_here(kInvalidNumber);
    }
    // A fraction or an exponent makes any number a float.
    if (peek() == '.') return parse_fraction(start, nonzero);
    if (peek() == 'e' || peek() == 'E') return parse_exponent(start, nonzero);
    // Example: "18446744073709551616", one past the uint64 maximum, becomes the float
    // 1.8446744073709552e19.
    if (overflowed) return finish_float(start);
    Number number;
    if (positive) {
        number.u = significand;
    } else if (significand == 0 || significand > (std::uint64_t{1} << 63)) {
        // -0 and integers below the signed range are floats.
        number.kind = Number::Kind::floating;
        number.f = -static_cast<double>(significand);
    } else {
        number.kind = Number::Kind::signed_integer;
        // The negation wraps in unsigned arithmetic, so 5 comes out as -5 and 2^63 as the int64
        // minimum -9223372036854775808. Anything past 2^63 took the float branch above.
        number.i = static_cast<std::int64_t>(0 - significand);
    }
    return number;
}

Reader::Number Reader::parse_fraction(std::size_t start, bool nonzero) {
    // Consumes the point. At least one digit must follow, and any nonzero digit here marks the
    // number as nonzero for parse_exponent.
    ++index_;
    bool digits = false;
    while (is_digit(peek())) {
        if (peek() != '0') nonzero = true;
        digits = true;
        ++index_;
    }
    // A point at the very end of the text reports end of text; any other missing digit reports an
    // invalid number.
    if (!digits) error_at_peek(at_end() ? kEofValue : kInvalidNumber);
    if (peek() == 'e' || peek() == 'E') return parse_exponent(start, nonzero);
    return finish_float(start);
}

Reader::Number Reader::parse_exponent(std::size_t start, bool nonzero) {
    ++index_;
    bool positive_exponent = true;
    if (peek() == '+') {
        ++index_;
    } else if (peek() == '-') {
        ++index_;
        positive_exponent = false;
    }
    int c = next();
    if (c < 0) error_here(kEofValue);
    if (!is_digit(c)) error_here(kInvalidNumber);
    // At least one digit must follow e or E and an optional sign.
    std::int32_t exponent = c - '0';
    while (is_digit(peek())) {
        int digit = peek() - '0';
        ++index_;
        if (overflows<std::int32_t>(exponent, digit, std::numeric_limits<std::int32_t>::max())) {
            // An exponent this large makes any nonzero number infinite or zero.
            if (nonzero && positive_exponent) error_here(kNumberOutOfRange);
            while (is_digit(peek())) ++index_;
            Number zero;
            zero.kind = Number::Kind::floating;
            // Example: "1e-99999999999" and "0e99999999999" end here as 0.0, and "-1e-99999999999"
            // as -0.0. "1e99999999999" was refused above.
            zero.f = text_[start] == '-' ? -0.0 : 0.0;
            return zero;
        }
        // Exponents that fit in int32 are left to from_chars, which still reports range problems.
        exponent = exponent * 10 + digit;
    }
    return finish_float(start);
}

Reader::Number Reader::finish_float(std::size_t start) {
    std::string_view digits = text_.substr(start, index_ - start);
    Number number;
    number.kind = Number::Kind::floating;
    // from_chars reads the exact JSON text, sign included; JSON numbers never carry the leading
    // "+" that from_chars would refuse.
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number.f);
    (void)end;
    // On a range error, from_chars leaves number.f as it was, and magnitude tells overflow from
    // underflow. For example, "1e400" has magnitude 400 and is refused, while "1e-400" has -400
    // and becomes 0.0, or -0.0 with a sign.
    if (ec == std::errc::result_out_of_range) {
        if (magnitude(digits) >= 0) error_here(kNumberOutOfRange);
        number.f = digits.front() == '-' ? -0.0 : 0.0;
    }
    // Any infinite result is refused as well.
    if (std::isinf(number.f)) error_here(kNumberOutOfRange);
    return number;
}

// Skipped numbers are checked for syntax only.
void Reader::ignore_number() {
    // Follows the same grammar as parse_number but builds no value, so a skipped number never
    // fails on range.
    int c = next();
    if (c == '0') {
        if (is_digit(peek())) error_at_peek(kInvalidNumber);
    } else if (c >= '1' && c <= '9') {
        while (is_digit(peek())) ++index_;
    } else {
        error_here(kInvalidNumber);
    }
    if (peek() == '.') {
        ++index_;
        bool digits = false;
        while (is_digit(peek())) {
            ++index_;
            digits = true;
        }
        if (!digits) error_at_peek(kInvalidNumber);
    }
    if (peek() == 'e' || peek() == 'E') ignore_exponent();
}

void Reader::ignore_exponent() {
    ++index_;
    if (peek() == '+' || peek() == '-') ++index_;
    int c = next();
    // End of text here is reported as an invalid number, where parse_exponent reports end of text.
    if (!is_digit(c)) error_here(kInvalidNumber);
    while (is_digit(peek())) ++index_;
}

// ---- containers -------------------------------------------------------------------------------------------

// Reads one array or object whose opening bracket is next. An error raised without a position inside it (a
// record's or map's own error) is placed after the white space that follows, and after the closing bracket when
// that comes next.
template <typename Body>
void Reader::enclosed(Body&& body, void (Reader::*close)()) {
    {
        // The level is held only while the body runs, and the closing bracket is read after the
        // level has been given back.
        Depth depth(*this);
        ++index_;
        try {
            body();
        } catch (Error& error) {
            // An error from fail has no position. close is tried so the position lands after the
            // closing bracket when that comes next; close's own error is dropped, but the white
            // space it skipped still counts. Example: a tuple of size 3 given "[1,2]" fails with
            // "invalid length 2", placed after the "]".
            if (!error.positioned()) {
                try {
                    (this->*close)();
                } catch (Error&) {
                    // The closing problem is not the one to report.
                }
                locate(error);
            }
            // Errors that already have a position pass through unchanged.
            throw;
        }
    }
    (this->*close)();
}

// first is shared with the caller across calls. A closing bracket ends the list without being
// consumed, so enclosed's close reads it. After the first element a comma is required, and "[1,]"
// is refused as a trailing comma.
bool Reader::has_next_element(bool& first) {
    int c = skip_white_space();
    if (c < 0) error_at_peek(kEofList);
    if (c == ']') return false;
    if (first) {
        first = false;
        return true;
    }
    if (c != ',') error_at_peek(kExpectedListComma);
    ++index_;
    c = skip_white_space();
    if (c == ']') error_at_peek(kTrailingComma);
    if (c < 0) error_at_peek(kEofValue);
    return true;
}

// Returns no key at "}" without consuming it. The first key needs no comma but later ones do, and
// the colon after a key is left for object_colon.
std::optional<std::string> Reader::next_key(bool& first) {
    int c = skip_white_space();
    if (c == '}') return std::nullopt;
    if (c < 0) error_at_peek(kEofObject);
    // Example: "{," is refused with "key must be a string", since the first slot treats the comma
    // as the key.
    if (c == ',' && !first) {
        ++index_;
        c = skip_white_space();
    } else if (first) {
        first = false;
    } else {
        error_at_peek(kExpectedObjectComma);
    }
    if (c == '"') {
        ++index_;
        return parse_string();
    }
    // "{"a":1,}" reaches here with "}" and is refused as a trailing comma.
    if (c == '}') error_at_peek(kTrailingComma);
    if (c < 0) error_at_peek(kEofValue);
    error_at_peek(kKeyMustBeString);
}

void Reader::object_colon() {
    int c = skip_white_space();
    if (c == ':') {
        ++index_;
        return;
    }
    error_at_peek(c < 0 ? kEofObject : kExpectedColon);
}

// Normally meets the "]" that has_next_element left. Other bytes appear when a tuple or array-form
// record has read all its elements: for size 2, "[1,2,]" is a trailing comma and "[1,2,3]" is
// trailing characters.
void Reader::end_list() {
    int c = skip_white_space();
    if (c == ']') {
        ++index_;
        return;
    }
    if (c == ',') {
        ++index_;
        error_at_peek(skip_white_space() == ']' ? kTrailingComma : kTrailingCharacters);
    }
    error_at_peek(c < 0 ? kEofList : kTrailingCharacters);
}

void Reader::end_object() {
    int c = skip_white_space();
    if (c == '}') {
        ++index_;
        return;
    }
    if (c == ',') error_at_peek(kTrailingComma);
    error_at_peek(c < 0 ? kEofObject : kTrailingCharacters);
}

// element is called once per element found and has to read that element. expected names the wanted
// type in an invalid-type error.
void Reader::read_list(std::string_view expected, const std::function<void()>& element) {
    int c = skip_white_space();
    if (c < 0) error_at_peek(kEofValue);
    if (c != '[') invalid_type(expected);
    enclosed(
        [&] {
            bool first = true;
            while (has_next_element(first)) element();
        },
        &Reader::end_list);
}

// entry receives each key after its colon has been consumed, and has to read that key's value.
void Reader::read_map(std::string_view expected, const std::function<void(std::string key)>& entry) {
    int c = skip_white_space();
    if (c < 0) error_at_peek(kEofValue);
    if (c != '{') invalid_type(expected);
    enclosed(
        [&] {
            bool first = true;
            while (std::optional<std::string> key = next_key(first)) {
                object_colon();
                entry(std::move(*key));
            }
        },
        &Reader::end_object);
}

void Reader::list(const std::function<void()>& element) { read_list("a sequence", element); }

void Reader::map(const std::function<void(std::string key)>& entry) { read_map("a map", entry); }

void Reader::tuple(std::size_t size, const std::function<void(std::size_t)>& element) {
    // Fewer elements than size fail with the count read so far; more elements are refused by
    // end_list as trailing characters.
    std::string expected = "a tuple of size " + std::to_string(size);
    int c = skip_white_space();
    if (c < 0) error_at_peek(kEofValue);
    if (c != '[') invalid_type(expected);
    enclosed(
        [&] {
            bool first = true;
            for (std::size_t i = 0; i < size; ++i) {
                if (!has_next_element(first)) fail("invalid length " + std::to_string(i) + ", expected " + expected);
                element(i);
            }
        },
        &Reader::end_list);
}

void Reader::record(std::string_view name, Unknown unknown, std::initializer_list<Field> fields) {
    // Accepts either an object or a positional array of the fields.
    read_record(name, unknown, true, fields);
}

void Reader::object_record(std::string_view name, std::initializer_list<Field> fields) {
    // Accepts the object form only, and refuses unknown keys.
    read_record(name, Unknown::refuse, false, fields);
}

void Reader::read_record(std::string_view name, Unknown unknown, bool array_form, std::initializer_list<Field> fields) {
    std::string expected = "struct " + std::string(name);
    int c = skip_white_space();
    if (c < 0) error_at_peek(kEofValue);
    // A positional array is accepted only through record; object_record sends "[" on to
    // invalid_type below.
    if (c == '[' && array_form) {
        enclosed(
            [&] {
                bool first = true;
                std::size_t index = 0;
                for (const Field& field : fields) {
                    // Fields are matched by position. Once the list has ended, has_next_element
                    // keeps returning false, so only trailing optional fields may be left out.
                    // Example: three fields given "[1]" fail with "invalid length 1, expected
                    // struct P with 3 elements".
                    if (!has_next_element(first)) {
                        if (!field.is_optional) {
                            fail("invalid length " + std::to_string(index) + ", expected " + expected + " with " +
                                 std::to_string(fields.size()) + (fields.size() == 1 ? " element" : " elements"));
                        }
                    } else {
                        field.read();
                    }
                    ++index;
                }
            },
            &Reader::end_list);
        return;
    }
    if (c != '{') invalid_type(expected);
    enclosed(
        [&] {
            std::vector<bool> seen(fields.size(), false);
            bool first = true;
            while (std::optional<std::string> key = next_key(first)) {
                // Fields are found by a linear search on the exact key.
                auto found = std::find_if(fields.begin(), fields.end(),
                                          [&](const Field& field) { return field.name == *key; });
                if (found == fields.end()) {
                    // Under Unknown::skip an unknown key has its value skipped, and repeats of
                    // unknown keys are not tracked.
                    if (unknown == Unknown::skip) {
                        object_colon();
                        skip();
                        continue;
                    }
                    if (fields.size() == 0) fail("unknown field `" + *key + "`, there are no fields");
                    // Names every field in declaration order, using the same forms as one_of.
                    std::string message = "unknown field `" + *key + "`, expected ";
                    if (fields.size() == 1) {
                        message += "`" + std::string(fields.begin()->name) + "`";
                    } else if (fields.size() == 2) {
                        message += "`" + std::string(fields.begin()->name) + "` or `" +
                                   std::string((fields.begin() + 1)->name) + "`";
                    } else {
                        message += "one of ";
                        for (const Field& field : fields) {
                            if (&field != fields.begin()) message += ", ";
                            message += "`" + std::string(field.name) + "`";
                        }
                    }
                    fail(message);
                }
                auto index = static_cast<std::size_t>(found - fields.begin());
                // A key met twice fails before its colon, so the error is placed after the key and
                // any white space that follows it.
                if (seen[index]) fail("duplicate field `" + std::string(found->name) + "`");
                seen[index] = true;
                object_colon();
                found->read();
            }
            std::size_t index = 0;
            for (const Field& field : fields) {
                // Missing required fields are checked only once "}" is reached, and the first one
                // in field order is reported.
                if (!seen[index] && !field.is_optional) fail("missing field `" + std::string(field.name) + "`");
                ++index;
            }
        },
        &Reader::end_object);
}

// ---- enumerations -----------------------------------------------------------------------------------------

std::size_t Reader::variant_name(std::initializer_list<std::string_view> variants) {
    // Matches the whole decoded string against the variants and returns its index in that list. An
    // unknown name is reported after the string's closing quote.
    int c = skip_white_space();
    if (c < 0) error_at_peek(kEofValue);
    if (c != '"') invalid_type("variant identifier");
    ++index_;
    std::string name = parse_string();
    auto found = std::find(variants.begin(), variants.end(), name);
    if (found != variants.end()) return static_cast<std::size_t>(found - variants.begin());
    auto [line, column] = position_of(index_);
    std::string message = variants.size() == 0 ? "unknown variant `" + name + "`, there are no variants"
                                               : "unknown variant `" + name + "`, expected " + one_of(variants);
    throw Error(message, line, column);
}

// The variant's name as a string, or an object whose one key is the name and whose value is null.
std::size_t Reader::enumeration(std::initializer_list<std::string_view> variants) {
    int c = skip_white_space();
    if (c == '"') return variant_name(variants);
    if (c < 0) error_at_peek(kEofValue);
    if (c != '{') error_at_peek(kExpectedValue);
    std::size_t index = 0;
    {
        Depth depth(*this);
        ++index_;
        index = variant_name(variants);
        object_colon();
        c = skip_white_space();
        if (c < 0) error_at_peek(kEofValue);
        // Only null is accepted as the value; anything else is reported as met where a unit was
        // wanted.
        if (c != 'n') invalid_type("unit");
        ++index_;
        expect_ident("ull");
    }
    c = skip_white_space();
    if (c == '}') {
        ++index_;
        return index;
    }
    // A second key, or anything else before "}", fails with "expected value".
    error_here(c < 0 ? kEofObject : kExpectedValue);
}

// ---- scalars and free values ------------------------------------------------------------------------------

std::string Reader::string() {
    int c = skip_white_space();
    if (c < 0) error_at_peek(kEofValue);
    if (c != '"') invalid_type("a string");
    ++index_;
    return parse_string();
}

bool Reader::boolean() {
    int c = skip_white_space();
    if (c < 0) error_at_peek(kEofValue);
    if (c == 't') {
        ++index_;
        expect_ident("rue");
        return true;
    }
    if (c == 'f') {
        ++index_;
        expect_ident("alse");
        return false;
    }
    invalid_type("a boolean");
}

// Reads any JSON number and keeps only a nonnegative integer up to maximum. For u32, "4294967296"
// and "-1" are invalid values, while "1.0" and "-0" give "invalid type: floating point ...".
std::uint64_t Reader::read_unsigned(std::string_view expected, std::uint64_t maximum) {
    int c = skip_white_space();
    if (c < 0) error_at_peek(kEofValue);
    Number number;
    if (c == '-') {
        ++index_;
        number = parse_number(false);
    } else if (is_digit(c)) {
        number = parse_number(true);
    } else {
        invalid_type(expected);
    }
    std::string problem;
    switch (number.kind) {
        case Number::Kind::unsigned_integer:
            if (number.u <= maximum) return number.u;
            problem = "invalid value: ";
            break;
        case Number::Kind::signed_integer: problem = "invalid value: "; break;
        case Number::Kind::floating: problem = "invalid type: "; break;
    }
    // The position falls after the number, which parse_number has already consumed.
    auto [line, column] = position_of(index_);
    throw Error(problem + number.describe() + ", expected " + std::string(expected), line, column);
}

std::uint32_t Reader::u32() {
    // The bound passed keeps the value within 32 bits, so the narrowing cast loses nothing.
    return static_cast<std::uint32_t>(read_unsigned("u32", std::numeric_limits<std::uint32_t>::max()));
}

std::uint64_t Reader::u64() { return read_unsigned("u64", std::numeric_limits<std::uint64_t>::max()); }

Value Reader::value() { return read_value(); }

// Recursion is bounded by the nesting limit.
Value Reader::read_value() {
    int c = skip_white_space();
    switch (c) {
        case -1: error_at_peek(kEofValue);
        case 'n': ++index_; expect_ident("ull"); return Value();
        case 't': ++index_; expect_ident("rue"); return Value(true);
        case 'f': ++index_; expect_ident("alse"); return Value(false);
        case '"': ++index_; return Value(parse_string());
        case '[': {
            Value::Array items;
            enclosed(
                [&] {
                    bool first = true;
                    while (has_next_element(first)) items.push_back(read_value());
                },
                &Reader::end_list);
            return Value(std::move(items));
        }
        case '{': {
            Value::Object::Members members;
            enclosed(
                [&] {
                    bool first = true;
                    while (std::optional<std::string> key = next_key(first)) {
                        object_colon();
                        std::string name = std::move(*key);
                        // Members are gathered in text order, repeated keys included, and handed
                        // to from_unordered as they are.
                        members.emplace_back(std::move(name), read_value());
                    }
                },
                &Reader::end_object);
            return Value(Value::Object::from_unordered(std::move(members)));
        }
        default: break;
    }
    Number number;
    if (c == '-') {
        ++index_;
        number = parse_number(false);
    } else if (is_digit(c)) {
        number = parse_number(true);
    } else {
        error_at_peek(kExpectedValue);
    }
    switch (number.kind) {
        // Integer kinds keep their exact 64-bit value; only floats go through double.
        case Number::Kind::unsigned_integer: return Value(number.u);
        case Number::Kind::signed_integer: return Value(number.i);
        case Number::Kind::floating: break;
    }
    return Value(number.f);
}

// Iterative: the open brackets are kept in `open`.
void Reader::skip() {
    // open holds one byte, "[" or "{", per enclosing container, outermost first. frame is the
    // container whose next member is due, or 0 right after a scalar.
    std::string open;
    for (;;) {
        int c = skip_white_space();
        char frame = 0;
        switch (c) {
            case -1: error_at_peek(kEofValue);
            case 'n': ++index_; expect_ident("ull"); break;
            case 't': ++index_; expect_ident("rue"); break;
            case 'f': ++index_; expect_ident("alse"); break;
            case '-': ++index_; ignore_number(); break;
            case '0': case '1': case '2': case '3': case '4':
            case '5': case '6': case '7': case '8': case '9': ignore_number(); break;
            case '"': ++index_; ignore_string(); break;
            // open.size() counts the containers around this one. The test therefore matches Depth,
            // which fails when remaining_depth_ reaches zero after one level has been taken per
            // container.
            case '[': case '{':
                // Skipped values obey the same nesting limit as values that are read.
                if (remaining_depth_ - static_cast<int>(open.size()) - 1 <= 0) error_at_peek(kRecursionLimit);
                ++index_;
                frame = static_cast<char>(c);
                break;
            default: error_at_peek(kExpectedValue);
        }
        bool accept_comma = false;
        // After a scalar, skipping is done if nothing is open. Otherwise control returns to the
        // enclosing container, where a comma or its closing bracket must follow.
        if (frame == 0) {
            if (open.empty()) return;
            frame = open.back();
            open.pop_back();
            accept_comma = true;
        }
        // A new container's first member may follow at once. After a member, a comma leads to the
        // next one, and a closing bracket pops to the container outside, possibly several in a row
        // as in "]]}".
        for (;;) {
            c = skip_white_space();
            if (c == ',' && accept_comma) {
                ++index_;
                break;
            }
            if ((c == ']' && frame == '[') || (c == '}' && frame == '{')) {
                ++index_;
                if (open.empty()) return;
                frame = open.back();
                open.pop_back();
                accept_comma = true;
                continue;
            }
            if (c < 0) error_at_peek(frame == '[' ? kEofList : kEofObject);
            if (accept_comma) error_at_peek(frame == '[' ? kExpectedListComma : kExpectedObjectComma);
            break;
        }
        // In an object, each member is preceded by a string key and a colon.
        if (frame == '{') {
            c = skip_white_space();
            if (c != '"') error_at_peek(c < 0 ? kEofObject : kKeyMustBeString);
            ++index_;
            ignore_string();
            c = skip_white_space();
            if (c != ':') error_at_peek(c < 0 ? kEofObject : kExpectedColon);
            ++index_;
        }
        // The container goes back on the stack while its member is read.
        open.push_back(frame);
    }
}

// Returns the span of one value as it stands in the text, from its first byte, as a view into the
// reader's text. skip does not check UTF-8, so the whole span is checked here.
std::string_view Reader::raw() {
    skip_white_space();
    std::size_t start = index_;
    skip();
    std::string_view text = text_.substr(start, index_ - start);
    if (!text::valid_utf8(text)) error_here(kInvalidCodePoint);
    return text;
}

// Reads the text as one free value through read.
Result<Value> parse(std::string_view text) {
    return read(text, [](Reader& reader) { return reader.value(); });
}

}  // namespace varkle::json
