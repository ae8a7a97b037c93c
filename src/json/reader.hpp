#pragma once
// The strict JSON reader behind every JSON input of the program.
//
// A `Reader` pulls one value at a time out of a byte text. The caller says what it expects next (a text, a u32, a
// record, a list, ...) and the reader either delivers it or stops the whole read with one message that names the
// first problem met and the place where reading stopped: "missing field `column` at line 1 column 21". Callers put
// their own words in front ("invalid policy: " + message).
//
// Entry points: `json::read(text, fn)` runs `fn(reader)` on the text, then requires that only white space follows,
// and returns fn's result or the message. `json::parse(text)` reads one free value (`json::Value`).
//
//     struct Location { std::string path; std::uint64_t line = 0; std::uint64_t column = 0; };
//
//     Location read_location(json::Reader& r) {
//         Location loc;
//         r.record("Location", json::Unknown::skip, {
//             {"path", [&] { loc.path = r.string(); }},
//             {"line", [&] { loc.line = r.u64(); }},
//             {"column", [&] { loc.column = r.u64(); }},
//         });
//         return loc;
//     }
//
//     Result<std::vector<Location>> locations = json::read(text, [](json::Reader& r) {
//         return r.vector<Location>([&] { return read_location(r); });
//     });
//
//     // Selection: enumeration, unique-key map, fields that may be left out.
//     r.record("Selection", {
//         {"version", [&] { s.version = r.u32(); }},
//         {"mode", [&] { s.mode = static_cast<Mode>(r.enumeration({"required", "report", "off"})); }},
//         {"parameters", [&] { s.parameters = r.map_unique<std::uint64_t>([&] { return r.u64(); }); }},
//     });
//     {"default_groups", [&] { p.default_groups = r.vector<std::string>([&] { return r.string(); }); }, json::optional}
//
// Records: every field listed is required unless marked `json::optional` (the caller keeps its default then); a
// repeated field is an error; a key that is not listed is an error (`Unknown::refuse`, the default) or is skipped
// with its value (`Unknown::skip`). A record may also be written as an array of its field values in the listed order,
// except one read with `object_record`, whose array form is a value of the wrong type.
// The field callbacks run in the order the fields appear in the text; each must read exactly one value.
//
// Errors travel as a `Reader::Error` exception from the failing call up to `json::read`, which turns it into the
// message. Callbacks must let it pass (no catch (...)); `fail(message)` raises a caller's own error, which is then
// placed where the innermost list, map or record being read ends (as "duplicate key: " is).
//
// Type errors read "invalid type: <value met>, expected <what>", where <value met> is one of: null, boolean `true`,
// integer `5`, integer `-5`, floating point `1.5`, string "text", sequence, map. Integers beyond the width asked for,
// and negative integers, give "invalid value: integer `4294967296`, expected u32". Nesting deeper than 127 arrays and
// objects gives "recursion limit exceeded", also inside skipped values. Strings that are read must be
// valid UTF-8 ("invalid unicode code point" otherwise). Positions count bytes: line = 1 + line feeds before the
// position, column = bytes since the last line feed. `raw()` returns a view into the text given to `read`.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "json/value.hpp"
#include "sys/result.hpp"

namespace varkle::json {

enum class Unknown { refuse, skip };

struct OptionalTag {};
inline constexpr OptionalTag optional{};

// One field of a record description: its key, the reader of its value, and whether it may be left out.
struct Field {
    Field(std::string_view field_name, std::function<void()> read_value)
        : name(field_name), read(std::move(read_value)) {}
    Field(std::string_view field_name, std::function<void()> read_value, OptionalTag)
        : name(field_name), read(std::move(read_value)), is_optional(true) {}

    std::string_view name;
    std::function<void()> read;
    bool is_optional = false;
};

class Reader {
public:
    // The error in flight. Only `json::read` and the reader itself look inside.
    class Error {
    public:
        explicit Error(std::string message) : message_(std::move(message)) {}
        Error(std::string message, std::size_t line, std::size_t column)
            : message_(std::move(message)), line_(line), column_(column), positioned_(true) {}

        bool positioned() const { return positioned_; }
        void place(std::size_t line, std::size_t column);
        // The message with its position: "... at line L column C".
        std::string text() const;

    private:
        std::string message_;
        std::size_t line_ = 0;
        std::size_t column_ = 0;
        bool positioned_ = false;
    };

    explicit Reader(std::string_view text) : text_(text) {}
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Scalars.
    std::string string();
    std::uint32_t u32();
    std::uint64_t u64();
    bool boolean();

    // Any JSON value, kept as a free value (objects: last duplicate wins).
    Value value();
    // Skips any JSON value. Skipped values are checked for syntax and nesting only (their strings may hold any bytes
    // but control characters).
    void skip();
    // The exact text of the next value, from its first to its last byte (the value itself is skipped as above).
    std::string_view raw();
    // null, or whatever `element` reads.
    template <typename F>
    auto maybe(F&& element) -> std::optional<std::invoke_result_t<F&>>;

    // Lists: `element` is called once per element and must read it.
    void list(const std::function<void()>& element);
    template <typename T, typename F>
    std::vector<T> vector(F&& element);
    // A fixed-size array ("a tuple of size N"): `element(i)` reads element i.
    void tuple(std::size_t size, const std::function<void(std::size_t)>& element);

    // Objects whose keys are data. `entry(key)` is called once per member, in text order, and must read the value.
    void map(const std::function<void(std::string key)>& entry);
    // A map keeping the last of two equal keys ("a map").
    template <typename T, typename F>
    std::map<std::string, T> map_last_wins(F&& value);
    // A map refusing a repeated key with "duplicate key: " + key once the repeated entry's value has been read
    // ("an object with unique keys").
    template <typename T, typename F>
    std::map<std::string, T> map_unique(F&& value);

    // Records: "struct <name>" in messages. See the header comment.
    void record(std::string_view name, std::initializer_list<Field> fields) {
        record(name, Unknown::refuse, fields);
    }
    void record(std::string_view name, Unknown unknown, std::initializer_list<Field> fields);
    // A record that only its object form may carry.
    void object_record(std::string_view name, std::initializer_list<Field> fields);

    // Enumerations written as their variant's name; returns the index of the variant in `variants`.
    std::size_t enumeration(std::initializer_list<std::string_view> variants);

    // Raises the caller's own error (see the header comment).
    [[noreturn]] void fail(std::string message);

    // Requires that only white space is left.
    void end();

    // Gives an error raised without a position the current one.
    void locate(Error& error) const;

private:
    struct Number;
    class Depth;

    int peek() const { return at_end() ? -1 : static_cast<unsigned char>(text_[index_]); }
    bool at_end() const { return index_ >= text_.size(); }
    int next();
    int skip_white_space();

    [[noreturn]] void error_here(std::string_view message) const;
    [[noreturn]] void error_at_peek(std::string_view message) const;
    std::pair<std::size_t, std::size_t> position_of(std::size_t index) const;

    [[noreturn]] void invalid_type(std::string_view expected);
    void expect_ident(std::string_view rest);
    std::string parse_string();
    void parse_escape(std::string& out);
    void parse_unicode_escape(std::string& out);
    std::uint16_t hex_escape();
    void ignore_string();
    void ignore_escape();
    Number parse_number(bool positive);
    Number parse_fraction(std::size_t start, bool nonzero);
    Number parse_exponent(std::size_t start, bool nonzero);
    Number finish_float(std::size_t start);
    void ignore_number();
    void ignore_exponent();

    template <typename Body>
    void enclosed(Body&& body, void (Reader::*close)());
    bool has_next_element(bool& first);
    std::optional<std::string> next_key(bool& first);
    void object_colon();
    void end_list();
    void end_object();
    void read_list(std::string_view expected, const std::function<void()>& element);
    void read_map(std::string_view expected, const std::function<void(std::string key)>& entry);
    void read_record(std::string_view name, Unknown unknown, bool array_form, std::initializer_list<Field> fields);
    std::uint64_t read_unsigned(std::string_view expected, std::uint64_t maximum);
    Value read_value();
    std::size_t variant_name(std::initializer_list<std::string_view> variants);

    std::string_view text_;
    std::size_t index_ = 0;
    int remaining_depth_ = 128;
};

// Runs `fn(reader)` over the whole text and requires that nothing but white space follows what it read.
template <typename F>
auto read(std::string_view text, F&& fn) -> Result<std::invoke_result_t<F&, Reader&>>;

// One free JSON value making up the whole text.
Result<Value> parse(std::string_view text);

// ---- templates ----------------------------------------------------------------------------------------------

template <typename F>
auto Reader::maybe(F&& element) -> std::optional<std::invoke_result_t<F&>> {
    if (skip_white_space() == 'n') {
        ++index_;
        expect_ident("ull");
        return std::nullopt;
    }
    return element();
}

template <typename T, typename F>
std::vector<T> Reader::vector(F&& element) {
    std::vector<T> items;
    read_list("a sequence", [&] { items.push_back(element()); });
    return items;
}

template <typename T, typename F>
std::map<std::string, T> Reader::map_last_wins(F&& value) {
    std::map<std::string, T> entries;
    read_map("a map", [&](std::string key) { entries.insert_or_assign(std::move(key), value()); });
    return entries;
}

template <typename T, typename F>
std::map<std::string, T> Reader::map_unique(F&& value) {
    std::map<std::string, T> entries;
    read_map("an object with unique keys", [&](std::string key) {
        T item = value();
        auto [position, inserted] = entries.try_emplace(key, std::move(item));
        if (!inserted) fail("duplicate key: " + key);
    });
    return entries;
}

template <typename F>
auto read(std::string_view text, F&& fn) -> Result<std::invoke_result_t<F&, Reader&>> {
    using T = std::invoke_result_t<F&, Reader&>;
    Reader reader(text);
    try {
        if constexpr (std::is_void_v<T>) {
            fn(reader);
            reader.end();
            return Result<void>();
        } else {
            T value = fn(reader);
            reader.end();
            return Result<T>(std::move(value));
        }
    } catch (Reader::Error& error) {
        reader.locate(error);
        return fail(error.text());
    }
}

}  // namespace varkle::json
