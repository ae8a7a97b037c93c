#pragma once
// The JSON writer behind every JSON output of the program.
//
// A `Writer` streams tokens into a string or an output stream; commas, colons and (in the pretty style) line breaks
// and indentation are placed for the caller. Records are written by the caller key by key, so their keys come out
// in the order written (declared order); free values (`json::Value`) come out with object keys in ascending byte
// order. Every key of a record is written every time: `null()` for an absent optional value, an empty list as
// begin_array() + end_array() ("[]").
//
//     std::string out;
//     json::Writer w(out);                       // compact: no white space at all
//     w.begin_object();
//     w.key("path").string(location.path);
//     w.key("line").u64(location.line);
//     w.key("column").u64(location.column);
//     w.key("suppression").null();
//     w.key("evidence").raw(measurement.evidence);   // already compact JSON text, copied byte for byte
//     w.key("observed").value(observed);             // a json::Value
//     w.end_object();
//     // {"path":"a.rs","line":1,"column":2,"suppression":null,"evidence":{...},"observed":...}
//
//     json::pretty(document);   // two-blank indent, ": " after keys, "{}" and "[]" for empties, no final newline
//
// Strings: quotation mark and reverse solidus are escaped, and the control characters U+0000 to U+001F as \b \t
// \n \f \r or \u00xx in lower-case hexadecimal; everything else (solidus, U+007F, non-ASCII) is written as is.
// Floats: shortest round-trip digits, always with a point or an exponent ("1.0", "0.25", "1e20", "1.5e-7"); a
// non-finite float is written as null. Writing to a stream: the caller checks the stream's state afterwards.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "json/value.hpp"

namespace varkle::json {

enum class Style { compact, pretty };

class Writer {
public:
    explicit Writer(std::string& out, Style style = Style::compact) : string_(&out), style_(style) {}
    explicit Writer(std::ostream& out, Style style = Style::compact) : stream_(&out), style_(style) {}

    Writer& begin_object();
    Writer& end_object();
    Writer& begin_array();
    Writer& end_array();
    // The next member's key; its value follows.
    Writer& key(std::string_view name);

    Writer& null();
    Writer& boolean(bool value);
    Writer& u64(std::uint64_t value);
    Writer& i64(std::int64_t value);
    Writer& f64(double value);
    Writer& string(std::string_view value);
    Writer& value(const Value& value);
    // An already serialised JSON value, copied unchanged.
    Writer& raw(std::string_view json);

private:
    struct Frame {
        bool object = false;
        bool empty = true;
    };

    void put(std::string_view bytes);
    void put_quoted(std::string_view text);
    template <typename Integer>
    void put_integer(Integer value);
    void before_value();
    void separate();
    void newline_indent(std::size_t depth);

    std::string* string_ = nullptr;
    std::ostream* stream_ = nullptr;
    Style style_;
    std::vector<Frame> frames_;
    bool after_key_ = false;
};

// The whole value as compact text.
std::string compact(const Value& value);
// The whole value pretty-printed, without a final line break.
std::string pretty(const Value& value);

// A string as a JSON string literal, quotes included.
std::string quote(std::string_view text);
void append_quoted(std::string& out, std::string_view text);
// An unsigned integer as the writer writes it.
void append_integer(std::string& out, std::uint64_t value);
// A float as the writer writes it.
std::string format_float(double value);

}  // namespace varkle::json
