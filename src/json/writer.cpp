/*
 * Turns JSON values into text. Free functions quote strings and format numbers. `Writer` emits one
 * token per call into a string or a stream. It keeps a stack of frames (object or array, and
 * whether anything was written in it) and an `after_key_` flag, which tell it where to put commas
 * and colons and, in pretty style, newlines indented two spaces per open frame. Calls must nest:
 * inside an object each value follows a `key`, and each end call must match the innermost open
 * frame, or `internal_error` is raised. `compact` appends text directly without these checks,
 * while `pretty` walks a `Value` through a `Writer`.
 */
#include "json/writer.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <utility>

#include "json/float_text.hpp"
#include "sys/internal_error.hpp"
#include "text/hex.hpp"

namespace varkle::json {

namespace {

[[noreturn]] void writer_misuse(const char* what) { internal_error(std::string("json::Writer: ") + what); }

// Multiplying a byte by this repeats it in all eight lanes; HIGH_BITS picks out the top bit of
// each lane.
constexpr std::uint64_t EVERY_BYTE = 0x0101010101010101;
constexpr std::uint64_t HIGH_BITS = 0x8080808080808080;

// Whether any of the eight bytes is a control character, a quotation mark or a reverse solidus. Exact: a byte at
// or above 0x80 has its high bit set and is never taken for one.
bool needs_escape(std::uint64_t bytes) {
    // Subtracting `limit` from a lane below it borrows into that lane's high bit; `& ~bytes` drops
    // lanes whose own high bit was set. A borrow only moves on past a lane that already qualified,
    // so the answer "any" stays exact.
    auto below = [bytes](std::uint64_t limit) { return (bytes - EVERY_BYTE * limit) & ~bytes & HIGH_BITS; };
    // A lane is zero exactly where the byte matched after the XOR; 0 - 1 gives 0xFF there, whose
    // high bit survives `& ~x`.
    auto equal = [](std::uint64_t x) { return (x - EVERY_BYTE) & ~x & HIGH_BITS; };
    return (below(0x20) | equal(bytes ^ (EVERY_BYTE * '"')) | equal(bytes ^ (EVERY_BYTE * '\\'))) != 0;
}

bool must_escape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

// The position of the first byte from `from` on that must be escaped, or the text's size. Eight bytes at a time:
// most texts hold none.
std::size_t next_escape(std::string_view text, std::size_t from) {
    std::size_t i = from;
    // Whole runs of eight are read with a copy of fixed size, which compiles to one load.
    for (; text.size() - i >= 8; i += 8) {
        std::uint64_t bytes = 0;
        std::memcpy(&bytes, text.data() + i, 8);
        // `i` stays at the start of the run holding the escape; the byte loop below finds its
        // exact place.
        if (needs_escape(bytes)) break;
    }
    // The run that holds the first escape, or the short rest.
    for (; i < text.size(); ++i) {
        if (must_escape(static_cast<unsigned char>(text[i]))) return i;
    }
    return text.size();
}

}  // namespace

void append_quoted(std::string& out, std::string_view text) {
    out += '"';
    std::size_t start = 0;
    // Each round copies the clean stretch [start, i), writes the escape for text[i] and searches
    // again after it. For a"b: i = 1, "a" is copied, \" is written, start = 2, the next search
    // returns 3, and "b" is copied after the loop.
    for (std::size_t i = next_escape(text, 0); i < text.size(); i = next_escape(text, start)) {
        auto c = static_cast<unsigned char>(text[i]);
        out.append(text.substr(start, i - start));
        start = i + 1;
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                out += "\\u00";
                text::append_hex_byte(out, c);
        }
    }
    out.append(text.substr(start));
    out += '"';
}

void append_integer(std::string& out, std::uint64_t value) {
    char digits[24];
    // 24 chars hold the 20 digits of the largest u64.
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, static_cast<std::size_t>(end - digits));
}

std::string quote(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    append_quoted(out, text);
    return out;
}

std::string format_float(double value) { return json_float(value); }

void Writer::put(std::string_view bytes) {
    // A non-null string target takes precedence; otherwise the stream is written to.
    if (string_ != nullptr) {
        string_->append(bytes);
    } else {
        stream_->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
}

// Into a string directly; a stream takes the quoted text whole.
void Writer::put_quoted(std::string_view text) {
    if (string_ != nullptr) {
        append_quoted(*string_, text);
        return;
    }
    // Quoting into a local first lets the stream receive one write instead of one per stretch.
    std::string quoted;
    quoted.reserve(text.size() + 2);
    append_quoted(quoted, text);
    put(quoted);
}

void Writer::newline_indent(std::size_t depth) {
    std::string line = "\n";
    line.append(depth * 2, ' ');
    put(line);
}

// The separator before an array element or an object key.
void Writer::separate() {
    Frame& frame = frames_.back();
    // Every element but the first of a container gets a comma; in pretty style it then starts a
    // new line indented by the number of open frames.
    if (!frame.empty) put(",");
    frame.empty = false;
    if (style_ == Style::pretty) newline_indent(frames_.size());
}

void Writer::before_value() {
    // A value right after `key` needs no separator, because `key` already wrote it and the colon.
    if (after_key_) {
        after_key_ = false;
        return;
    }
    // A value at the top level has no separator.
    if (frames_.empty()) return;
    if (frames_.back().object) writer_misuse("value without a key inside an object");
    separate();
}

Writer& Writer::key(std::string_view name) {
    // Rejects a key in an array, at the top level, or right after another key whose value was
    // never written.
    if (frames_.empty() || !frames_.back().object || after_key_) writer_misuse("key outside an object");
    after_key_ = true;
    // Must produce what `separate`, `put_quoted` and `put(":")` produce in compact style: a comma
    // unless first, the quoted name, a colon.
    if (string_ != nullptr && style_ == Style::compact) {
        // The common case, written straight into the string: a report writes a key for most of its values.
        Frame& frame = frames_.back();
        const bool first = frame.empty;
        frame.empty = false;
        constexpr std::size_t SHORT = 60;
        // The buffer holds the name plus a comma, two quotes and a colon, so only names up to 60
        // bytes with nothing to escape take this path; "line", when not first, gives ,"line": in 8
        // bytes.
        if (name.size() <= SHORT && next_escape(name, 0) == name.size()) {
            // One append for the separator, the quoted name and the colon.
            char piece[SHORT + 4];
            std::size_t length = 0;
            if (!first) piece[length++] = ',';
            piece[length++] = '"';
            std::memcpy(piece + length, name.data(), name.size());
            length += name.size();
            piece[length++] = '"';
            piece[length++] = ':';
            string_->append(piece, length);
            return *this;
        }
        if (!first) string_->push_back(',');
        append_quoted(*string_, name);
        string_->push_back(':');
        return *this;
    }
    separate();
    put_quoted(name);
    put(style_ == Style::pretty ? ": " : ":");
    return *this;
}

Writer& Writer::begin_object() {
    before_value();
    put("{");
    frames_.push_back(Frame{true, true});
    return *this;
}

Writer& Writer::begin_array() {
    before_value();
    put("[");
    frames_.push_back(Frame{false, true});
    return *this;
}

Writer& Writer::end_object() {
    // A key still waiting for its value also makes closing misuse.
    if (frames_.empty() || !frames_.back().object || after_key_) writer_misuse("end_object without an open object");
    bool empty = frames_.back().empty;
    frames_.pop_back();
    // After the pop, the close of a non-empty container goes on its own line at the parent's
    // depth; an empty one closes right after opening, as {} or [].
    if (style_ == Style::pretty && !empty) newline_indent(frames_.size());
    put("}");
    return *this;
}

Writer& Writer::end_array() {
    if (frames_.empty() || frames_.back().object) writer_misuse("end_array without an open array");
    bool empty = frames_.back().empty;
    frames_.pop_back();
    if (style_ == Style::pretty && !empty) newline_indent(frames_.size());
    put("]");
    return *this;
}

Writer& Writer::null() {
    before_value();
    put("null");
    return *this;
}

Writer& Writer::boolean(bool value) {
    before_value();
    put(value ? "true" : "false");
    return *this;
}

Writer& Writer::u64(std::uint64_t value) {
    before_value();
    put_integer(value);
    return *this;
}

Writer& Writer::i64(std::int64_t value) {
    before_value();
    put_integer(value);
    return *this;
}

template <typename Integer>
void Writer::put_integer(Integer value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    put(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

Writer& Writer::f64(double value) {
    before_value();
    put(format_float(value));
    return *this;
}

Writer& Writer::string(std::string_view value) {
    before_value();
    put_quoted(value);
    return *this;
}

Writer& Writer::raw(std::string_view json) {
    before_value();
    put(json);
    return *this;
}

// Goes through the public calls, so pretty style and the nesting checks apply; object members come
// out in ascending key order because ObjectMembers keeps them sorted.
Writer& Writer::value(const Value& value) {
    switch (value.kind()) {
        case Value::Kind::null: return null();
        case Value::Kind::boolean: return boolean(*value.boolean());
        case Value::Kind::unsigned_integer: return u64(*value.unsigned_integer());
        case Value::Kind::signed_integer: return i64(*value.signed_integer());
        case Value::Kind::floating: return f64(*value.floating());
        case Value::Kind::string: return string(*value.string());
        case Value::Kind::array:
            begin_array();
            for (const Value& item : *value.array_items()) this->value(item);
            return end_array();
        case Value::Kind::object:
            begin_object();
            for (const auto& [name, member] : *value.object_items()) key(name).value(member);
            return end_object();
    }
    return *this;
}

namespace {

template <typename Integer>
void append_integer(std::string& out, Integer value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, static_cast<std::size_t>(end - digits));
}

// What a compact writer writes of the value, appended without its checks per token: evidence and observed values
// are made compact once per record.
void append_compact(std::string& out, const Value& value) {
    switch (value.kind()) {
        case Value::Kind::null: out += "null"; return;
        case Value::Kind::boolean: out += *value.boolean() ? "true" : "false"; return;
        case Value::Kind::unsigned_integer: append_integer(out, *value.unsigned_integer()); return;
        case Value::Kind::signed_integer: append_integer(out, *value.signed_integer()); return;
        case Value::Kind::floating: out += format_float(*value.floating()); return;
        case Value::Kind::string: append_quoted(out, *value.string()); return;
        case Value::Kind::array: {
            out += '[';
            bool first = true;
            for (const Value& item : *value.array_items()) {
                // `exchange` returns the old flag, so every item but the first is preceded by a
                // comma.
                if (!std::exchange(first, false)) out += ',';
                append_compact(out, item);
            }
            out += ']';
            return;
        }
        case Value::Kind::object: {
            out += '{';
            bool first = true;
            for (const auto& [name, member] : *value.object_items()) {
                if (!std::exchange(first, false)) out += ',';
                append_quoted(out, name);
                out += ':';
                append_compact(out, member);
            }
            out += '}';
            return;
        }
    }
}

}  // namespace

// Bypasses `Writer`, so no misuse checks run; the text matches what a compact writer would write.
std::string compact(const Value& value) {
    std::string out;
    append_compact(out, value);
    return out;
}

std::string pretty(const Value& value) {
    std::string out;
    Writer(out, Style::pretty).value(value);
    return out;
}

}  // namespace varkle::json
