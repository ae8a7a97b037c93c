// Every message form of the JSON reader with its exact text and position.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "json/reader.hpp"
#include "json/writer.hpp"
#include "support/text.hpp"

namespace varkle::json {
namespace {

// Target of read_location; its fields arrive in either JSON form, keyed or positional.
struct Location {
    std::string path;
    std::uint64_t line = 0;
    std::uint64_t column = 0;
};

// `object_only` reads the fields as a record that only the object form carries (and refuses unknown keys).
Location read_location(Reader& r, Unknown unknown = Unknown::skip, bool object_only = false) {
    // Filled through the field callbacks below, which capture it by reference.
    Location loc;
    // Field order here is also the element order of the array form, as ReadsRecordInEitherForm
    // shows with ["a/b.py",2,3], and the order named in unknown-field messages.
    const std::initializer_list<Field> fields{
        {"path", [&] { loc.path = r.string(); }},
        {"line", [&] { loc.line = r.u64(); }},
        {"column", [&] { loc.column = r.u64(); }},
    };
    // object_record takes no Unknown argument; the cases show it refusing both unknown keys and
    // the array form.
    if (object_only) {
        r.object_record("Location", fields);
    } else {
        r.record("Location", unknown, fields);
    }
    return loc;
}

using Step = std::function<void(Reader&)>;

// Each Step drives one Reader call, so a table row picks the read under test by pointer.
const Step any_value = [](Reader& r) { r.value(); };
// u32 refuses -1 and 4294967296 by value, and 1.5, 1e2 and -0 by type.
const Step u32 = [](Reader& r) { r.u32(); };
// u64 accepts up to 18446744073709551615; one more is read as a floating point number and refused
// by type, not value.
const Step u64 = [](Reader& r) { r.u64(); };
// Expects a JSON string; other values are named in the message, such as integer `12`.
const Step text = [](Reader& r) { r.string(); };
// Only true or false pass; a string "true" is refused with the string quoted in the message.
const Step flag = [](Reader& r) { r.boolean(); };
// The default record: unknown keys are skipped and either JSON form is accepted.
const Step location = [](Reader& r) { read_location(r); };
// Same record with Unknown::refuse, so an extra key such as "x" fails with the list of expected
// fields instead of being skipped.
const Step strict_location = [](Reader& r) { read_location(r, Unknown::refuse); };
// Object form only: ["a",1,2] is refused as a sequence here though it passes for location.
const Step object_location = [](Reader& r) { read_location(r, Unknown::refuse, true); };
// A list of records, used to show that a record error inside a list keeps the record's own
// position.
const Step locations = [](Reader& r) { r.vector<Location>([&] { return read_location(r); }); };
// A list of u64; an element of the wrong type is reported at that element, column 6 for "a" in
// [1,"a"].
const Step u64_list = [](Reader& r) { r.vector<std::uint64_t>([&] { return r.u64(); }); };
// Duplicate keys are refused only after the second value has parsed, and the message points after
// that value and any white space behind it, column 13 in both duplicate_key cases.
const Step unique_map = [](Reader& r) { r.map_unique<std::uint64_t>([&] { return r.u64(); }); };
// Later values replace earlier ones for the same key.
const Step last_wins_map = [](Reader& r) { r.map_last_wins<std::uint64_t>([&] { return r.u64(); }); };
// Returns the index of the matching name; a bare string and a one-key object whose value is null
// both select a variant.
const Step mode = [](Reader& r) { r.enumeration({"required", "report", "off"}); };
// Exactly two elements: one short is an invalid length, and a third is trailing characters.
const Step pair = [](Reader& r) { r.tuple(2, [&](std::size_t) { r.string(); }); };
// Checks syntax and depth only, so invalid UTF-8 and an out-of-range number pass, while a lone
// minus or bad structure fails.
const Step skipped = [](Reader& r) { r.skip(); };
// An arbitrary value inside one record field, to show that the record itself counts as a nesting
// level.
const Step evidence = [](Reader& r) { r.record("Observation", {{"evidence", [&] { r.value(); }}}); };

// A policy-like record: a nested record, an optional list and a unique-key map.
const Step policy = [](Reader& r) {
    // Field order gives the array form schema_version, default_groups, limits, rules.
    // default_groups is optional, so it may be absent from the object form, but a null is refused
    // as not a sequence.
    r.record("Policy", {
                           {"schema_version", [&] { r.u32(); }},
                           {"default_groups", [&] { r.vector<std::string>([&] { return r.string(); }); }, optional},
                           {"limits", [&] { r.record("Limits", {{"maximum_files", [&] { r.u64(); }}}); }},
                           {"rules", [&] { r.map_unique<std::uint64_t>([&] { return r.u64(); }); }},
                       });
};

// Runs one Step under read and turns success into "ok", so each case compares a single string.
std::string error_of(std::string_view input, const Step& step) {
    // The lambda returns nothing, so read yields Result<void> and only the error text is left to
    // compare.
    Result<void> result = read(input, [&](Reader& r) { step(r); });
    return result.ok() ? "ok" : result.error();
}

// step points at one of the Step constants, so the table can be a plain array.
struct Case {
    const char* name;
    std::string input;
    const Step* step;
    std::string expected;
};

using testing::repeat;

// Balanced brackets depth deep; nested(127) is 127 levels, one under the level where nesting is
// refused.
std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Parameterized fixture over Case, so the table below runs as one test per row.
class ReaderMessages : public ::testing::TestWithParam<Case> {};

// The input is printed on failure because names alone do not show control bytes or long runs.
TEST_P(ReaderMessages, ExactTextAndPosition) {
    const Case& c = GetParam();
    EXPECT_EQ(error_of(c.input, *c.step), c.expected) << "input: " << c.input;
}

// Positions are line and byte column, with column 0 meaning nothing has been read on that line
// yet, as in "empty" and a raw line feed. Record-level errors land after the closing bracket:
// {"path":"a","line":1} is 21 bytes, so missing `column` is at column 21, or 22 with a space
// before the brace. Every container counts toward depth: in depth_128_in_record the 12-byte prefix
// opens level 1 and nested(127) reaches level 128 at column 12 + 127 = 139.
const Case kCases[] = {
    // Syntax: a byte not yet consumed is pointed at; the end of input is pointed at as it is.
    {"empty", "", &any_value, "EOF while parsing a value at line 1 column 0"},
    {"blank", "  \n ", &any_value, "EOF while parsing a value at line 2 column 1"},
    {"stray", "x", &any_value, "expected value at line 1 column 1"},
    {"byte_order_mark", "\xEF\xBB\xBF{}", &any_value, "expected value at line 1 column 1"},
    {"form_feed_is_not_space", "\f1", &any_value, "expected value at line 1 column 1"},
    {"open_object", "{", &any_value, "EOF while parsing an object at line 1 column 1"},
    {"open_list", "[", &any_value, "EOF while parsing a list at line 1 column 1"},
    {"list_after_element", "[1,2", &any_value, "EOF while parsing a list at line 1 column 4"},
    {"list_after_comma", "[1,", &any_value, "EOF while parsing a value at line 1 column 3"},
    {"object_after_key", "{\"a\"", &any_value, "EOF while parsing an object at line 1 column 4"},
    {"object_after_colon", "{\"a\":", &any_value, "EOF while parsing a value at line 1 column 5"},
    {"object_after_value", "{\"a\":1", &any_value, "EOF while parsing an object at line 1 column 6"},
    {"object_after_comma", "{\"a\":1,", &any_value, "EOF while parsing a value at line 1 column 7"},
    {"open_string", "\"abc", &any_value, "EOF while parsing a string at line 1 column 4"},
    {"open_escape", "\"\\", &any_value, "EOF while parsing a string at line 1 column 2"},
    {"object_trailing_comma", "{\"a\":1,}", &any_value, "trailing comma at line 1 column 8"},
    {"list_trailing_comma", "[1,]", &any_value, "trailing comma at line 1 column 4"},
    {"missing_colon", "{\"a\" 1}", &any_value, "expected `:` at line 1 column 6"},
    {"object_missing_comma", "{\"a\":1 \"b\":2}", &any_value, "expected `,` or `}` at line 1 column 8"},
    {"list_missing_comma", "[1 2]", &any_value, "expected `,` or `]` at line 1 column 4"},
    {"number_key", "{1:1}", &any_value, "key must be a string at line 1 column 2"},
    {"leading_comma_key", "{,}", &any_value, "key must be a string at line 1 column 2"},
    {"leading_comma_element", "[,1]", &any_value, "expected value at line 1 column 2"},
    {"trailing_characters", "{} x", &any_value, "trailing characters at line 1 column 4"},
    {"second_value", "1 2", &any_value, "trailing characters at line 1 column 3"},
    {"trailing_on_later_line", "[1]\n\n x", &any_value, "trailing characters at line 3 column 2"},
    {"trailing_comma_on_later_line", "{\n  \"a\": 1,\n}", &any_value, "trailing comma at line 3 column 1"},
    // Tokens: the position follows what was consumed.
    {"bad_ident", "nulx", &any_value, "expected ident at line 1 column 4"},
    {"short_ident", "tru", &any_value, "EOF while parsing a value at line 1 column 3"},
    {"leading_zero", "01", &any_value, "invalid number at line 1 column 2"},
    {"lone_minus", "-", &any_value, "EOF while parsing a value at line 1 column 1"},
    {"minus_letter", "-x", &any_value, "invalid number at line 1 column 2"},
    {"point_at_end", "1.", &any_value, "EOF while parsing a value at line 1 column 2"},
    {"point_letter", "1.x", &any_value, "invalid number at line 1 column 3"},
    {"exponent_at_end", "1e+", &any_value, "EOF while parsing a value at line 1 column 3"},
    {"exponent_letter", "1ex", &any_value, "invalid number at line 1 column 3"},
    {"out_of_range", "1e400", &any_value, "number out of range at line 1 column 5"},
    {"negative_out_of_range", "[-1.5e400]", &any_value, "number out of range at line 1 column 9"},
    {"long_integer_out_of_range", "1" + std::string(400, '0'), &any_value, "number out of range at line 1 column 401"},
    {"huge_exponent", "1e99999999999", &any_value, "number out of range at line 1 column 12"},
    // Strings.
    {"invalid_escape", "\"a\\qb\"", &any_value, "invalid escape at line 1 column 4"},
    {"invalid_hex", "\"\\u12G4\"", &any_value, "invalid escape at line 1 column 7"},
    {"short_hex", "\"\\u12", &any_value, "EOF while parsing a string at line 1 column 5"},
    {"lone_trailing_surrogate", "\"\\uDC00\"", &any_value, "lone leading surrogate in hex escape at line 1 column 7"},
    {"leading_surrogate_then_quote", "\"\\uD800\"", &any_value, "unexpected end of hex escape at line 1 column 8"},
    {"leading_surrogate_then_escape", "\"\\uD800\\n\"", &any_value, "unexpected end of hex escape at line 1 column 9"},
    {"leading_surrogate_then_letter", "\"\\uD800\\u0041\"", &any_value,
     "lone leading surrogate in hex escape at line 1 column 13"},
    {"leading_surrogate_at_end", "\"\\uD800", &any_value, "EOF while parsing a string at line 1 column 7"},
    {"control_character", "\"a\x01\"", &any_value,
     "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
    {"raw_line_feed", "\"a\nb\"", &any_value,
     "control character (\\u0000-\\u001F) found while parsing a string at line 2 column 0"},
    {"invalid_utf8", "[\"a\xFF\"]", &any_value, "invalid unicode code point at line 1 column 5"},
    {"encoded_surrogate", "\"\xED\xA0\x80\"", &any_value, "invalid unicode code point at line 1 column 5"},
    {"overlong_utf8", "\"\xC0\xAF\"", &any_value, "invalid unicode code point at line 1 column 4"},
    {"beyond_unicode", "\"\xF4\x90\x80\x80\"", &any_value, "invalid unicode code point at line 1 column 6"},
    {"truncated_utf8", "\"\xF0\x9F\x98\"", &any_value, "invalid unicode code point at line 1 column 5"},
    {"last_code_point", "\"\xF4\x8F\xBF\xBF\"", &any_value, "ok"},
    {"invalid_utf8_in_key", "{\"\xFF\":1}", &any_value, "invalid unicode code point at line 1 column 4"},
    // Nesting: 127 levels pass, the 128th opening bracket is refused where it stands.
    {"depth_127", nested(127), &any_value, "ok"},
    {"depth_128", nested(128), &any_value, "recursion limit exceeded at line 1 column 128"},
    {"depth_128_objects", std::string(127, '[') + "{\"a\":1}" + std::string(127, ']'), &any_value,
     "recursion limit exceeded at line 1 column 128"},
    {"depth_127_in_record", "{\"evidence\":" + nested(126) + "}", &evidence, "ok"},
    {"depth_128_in_record", "{\"evidence\":" + nested(127) + "}", &evidence,
     "recursion limit exceeded at line 1 column 139"},
    // Integers.
    {"u32_max", "4294967295", &u32, "ok"},
    {"u32_over", "4294967296", &u32, "invalid value: integer `4294967296`, expected u32 at line 1 column 10"},
    {"u32_negative", "-1", &u32, "invalid value: integer `-1`, expected u32 at line 1 column 2"},
    {"u32_fraction", "1.5", &u32, "invalid type: floating point `1.5`, expected u32 at line 1 column 3"},
    {"u32_exponent", "1e2", &u32, "invalid type: floating point `100.0`, expected u32 at line 1 column 3"},
    {"u32_negative_zero", "-0", &u32, "invalid type: floating point `-0.0`, expected u32 at line 1 column 2"},
    {"u32_string", " \"5\"", &u32, "invalid type: string \"5\", expected u32 at line 1 column 4"},
    {"u32_null", "null", &u32, "invalid type: null, expected u32 at line 1 column 4"},
    {"u32_list", " [1]", &u32, "invalid type: sequence, expected u32 at line 1 column 1"},
    {"u32_object", "{}", &u32, "invalid type: map, expected u32 at line 1 column 0"},
    {"u32_missing", " ", &u32, "EOF while parsing a value at line 1 column 1"},
    {"u32_bad_number", "01", &u32, "invalid number at line 1 column 2"},
    {"u32_stray", "x", &u32, "expected value at line 1 column 1"},
    {"u64_max", "18446744073709551615", &u64, "ok"},
    {"u64_over", "18446744073709551616", &u64,
     "invalid type: floating point `18446744073709552000.0`, expected u64 at line 1 column 20"},
    {"u64_negative", "-9223372036854775808", &u64,
     "invalid value: integer `-9223372036854775808`, expected u64 at line 1 column 20"},
    {"u64_boolean", "true", &u64, "invalid type: boolean `true`, expected u64 at line 1 column 4"},
    // Other scalars.
    {"string_wanted", "12", &text, "invalid type: integer `12`, expected a string at line 1 column 2"},
    {"string_of_string", "\"a\\\"b\"", &text, "ok"},
    {"boolean_wanted", "\"true\"", &flag, "invalid type: string \"true\", expected a boolean at line 1 column 6"},
    {"boolean_false", "false", &flag, "ok"},
    {"boolean_bad_ident", "fals", &flag, "EOF while parsing a value at line 1 column 4"},
    {"described_string_escaped", "\"a\\nb\\\"\"", &flag,
     "invalid type: string \"a\\nb\\\"\", expected a boolean at line 1 column 8"},
    // Records; errors of the record itself are placed after following white space and its closing bracket.
    {"missing_field", "{\"path\":\"a\",\"line\":1}", &location, "missing field `column` at line 1 column 21"},
    {"missing_field_before_space", "{\"path\":\"a\",\"line\":1 }", &location,
     "missing field `column` at line 1 column 22"},
    {"missing_field_multiline", "{\n\"path\":\"a\",\n\"line\":1\n}", &location,
     "missing field `column` at line 4 column 1"},
    {"unknown_field", "{\"path\":\"a\",\"line\":1,\"column\":2,\"x\":1}", &strict_location,
     "unknown field `x`, expected one of `path`, `line`, `column` at line 1 column 35"},
    {"unknown_field_space", "{\"x\" :1}", &strict_location,
     "unknown field `x`, expected one of `path`, `line`, `column` at line 1 column 5"},
    {"unknown_field_skipped", "{\"end_line\":[{\"a\":[]}],\"path\":\"a\",\"line\":1,\"column\":2}", &location, "ok"},
    {"skipped_value_checked", "{\"x\":[1,],\"path\":\"a\",\"line\":1,\"column\":2}", &location,
     "expected value at line 1 column 9"},
    {"skipped_value_deep", "{\"x\":" + nested(126) + ",\"path\":\"a\",\"line\":1,\"column\":2}", &location, "ok"},
    {"skipped_value_too_deep", "{\"x\":" + nested(127) + ",\"path\":\"a\",\"line\":1,\"column\":2}", &location,
     "recursion limit exceeded at line 1 column 132"},
    {"duplicate_field", "{\"path\":\"a\",\"path\":\"b\"}", &location, "duplicate field `path` at line 1 column 18"},
    {"field_type", "{\"path\":1}", &location, "invalid type: integer `1`, expected a string at line 1 column 9"},
    {"record_type", "5", &location, "invalid type: integer `5`, expected struct Location at line 1 column 1"},
    {"record_null", "null", &location, "invalid type: null, expected struct Location at line 1 column 4"},
    {"record_string", "\"x\"", &location, "invalid type: string \"x\", expected struct Location at line 1 column 3"},
    {"record_array", "[\"a\",1,2]", &location, "ok"},
    {"record_array_short", "[\"a\",1]", &location,
     "invalid length 2, expected struct Location with 3 elements at line 1 column 7"},
    {"record_array_empty", "[ ]", &location,
     "invalid length 0, expected struct Location with 3 elements at line 1 column 3"},
    {"record_array_long", "[\"a\",1,2,3]", &location, "trailing characters at line 1 column 10"},
    {"object_record", "{\"path\":\"a\",\"line\":1,\"column\":2}", &object_location, "ok"},
    {"object_record_array", "[\"a\",1,2]", &object_location,
     "invalid type: sequence, expected struct Location at line 1 column 0"},
    {"object_record_unknown_field", "{\"path\":\"a\",\"line\":1,\"column\":2,\"x\":1}", &object_location,
     "unknown field `x`, expected one of `path`, `line`, `column` at line 1 column 35"},
    {"record_in_list", "[{\"path\":\"a\",\"line\":1},5]", &locations, "missing field `column` at line 1 column 22"},
    {"record_list_type", "{}", &locations, "invalid type: map, expected a sequence at line 1 column 0"},
    {"nested_record_type", "{\"schema_version\":1,\"limits\":true}", &policy,
     "invalid type: boolean `true`, expected struct Limits at line 1 column 33"},
    {"optional_field_absent", "{\"schema_version\":1,\"limits\":{\"maximum_files\":1},\"rules\":{}}", &policy, "ok"},
    {"optional_field_null", "{\"default_groups\":null}", &policy,
     "invalid type: null, expected a sequence at line 1 column 22"},
    {"optional_field_in_array", "[1]", &policy,
     "invalid length 2, expected struct Policy with 4 elements at line 1 column 3"},
    {"optional_field_skipped_in_array", "[1,[],[1]]", &policy,
     "invalid length 3, expected struct Policy with 4 elements at line 1 column 10"},
    // Maps whose keys are data.
    {"duplicate_key_last", "{\"r\":1,\"r\":2}", &unique_map, "duplicate key: r at line 1 column 13"},
    {"duplicate_key_middle", "{\"r\":1,\"r\":2 ,\"s\":3}", &unique_map, "duplicate key: r at line 1 column 13"},
    {"duplicate_key_bad_value", "{\"r\":1,\"r\":x}", &unique_map, "expected value at line 1 column 12"},
    {"duplicate_key_nested", "{\"schema_version\":1,\"rules\":{\"a\":1,\"a\":2}}", &policy,
     "duplicate key: a at line 1 column 41"},
    {"unique_map_type", "[]", &unique_map,
     "invalid type: sequence, expected an object with unique keys at line 1 column 0"},
    {"last_wins_map", "{\"a\":1,\"a\":2}", &last_wins_map, "ok"},
    {"last_wins_map_type", "1", &last_wins_map, "invalid type: integer `1`, expected a map at line 1 column 1"},
    {"list_element_type", "[1,\"a\"]", &u64_list, "invalid type: string \"a\", expected u64 at line 1 column 6"},
    // Enumerations.
    {"variant", "\"report\"", &mode, "ok"},
    {"variant_object", "{ \"off\" : null }", &mode, "ok"},
    {"unknown_variant", "\"Required\"", &mode,
     "unknown variant `Required`, expected one of `required`, `report`, `off` at line 1 column 10"},
    {"variant_number", "1", &mode, "expected value at line 1 column 1"},
    {"variant_object_value", "{\"report\":1}", &mode, "invalid type: integer `1`, expected unit at line 1 column 11"},
    {"variant_object_more", "{\"report\":null,", &mode, "expected value at line 1 column 14"},
    {"variant_missing", "", &mode, "EOF while parsing a value at line 1 column 0"},
    // Tuples.
    {"pair", "[\"a\",\"b\"]", &pair, "ok"},
    {"pair_short", "[\"a\"]", &pair, "invalid length 1, expected a tuple of size 2 at line 1 column 5"},
    {"pair_long", "[\"a\",\"b\",\"c\"]", &pair, "trailing characters at line 1 column 10"},
    // Skipping checks syntax only.
    {"skip_lone_minus", "-", &skipped, "invalid number at line 1 column 1"},
    {"skip_point_at_end", "1.", &skipped, "invalid number at line 1 column 2"},
    {"skip_invalid_utf8", "\"\xFF\"", &skipped, "ok"},
    {"skip_control", "[\"a\x01\"]", &skipped,
     "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 4"},
    {"skip_depth_127", nested(127), &skipped, "ok"},
    {"skip_depth_128", "[" + repeat("{\"a\":", 126) + "[]", &skipped, "recursion limit exceeded at line 1 column 632"},
    {"skip_trailing_comma", "{\"a\":1,}", &skipped, "key must be a string at line 1 column 8"},
    {"skip_missing_colon", "{\"a\" 1}", &skipped, "expected `:` at line 1 column 6"},
    {"skip_open", "[{\"a\":[]", &skipped, "EOF while parsing an object at line 1 column 8"},
    {"skip_out_of_range", "1e400", &skipped, "ok"},
    {"skip_trailing", "[] 1", &skipped, "trailing characters at line 1 column 4"},
};

// The last argument names each generated test after its Case, so names must be unique identifiers.
INSTANTIATE_TEST_SUITE_P(Json, ReaderMessages, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

// The keyed form may list fields in any order and carry unknown keys such as "end", which the
// default Unknown::skip passes over; the array form is positional in read_location's field order.
TEST(JsonReader, ReadsRecordInEitherForm) {
    for (std::string_view input : {"{\"column\":3,\"line\":2,\"path\":\"a/b.py\",\"end\":null}", "[\"a/b.py\",2,3]"}) {
        // read passes the callback's return value out as Result<Location>.
        Result<Location> loc = read(input, [](Reader& r) { return read_location(r); });
        ASSERT_TRUE(loc.ok()) << loc.error();
        EXPECT_EQ(loc->path, "a/b.py");
        EXPECT_EQ(loc->line, 2u);
        EXPECT_EQ(loc->column, 3u);
    }
}

TEST(JsonReader, DecodesEscapes) {
    Result<Value> value = parse("\"\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\\uD83D\\uDE00\\u0000\"");
    ASSERT_TRUE(value.ok()) << value.error();
    EXPECT_EQ(*value->string(), std::string("\"\\/\b\f\n\r\t\xC3\xA9\xF0\x9F\x98\x80", 14) + std::string(1, '\0'));
}

// Key "b" appears twice and keeps its later value 3; the result is a std::map, so keys come back
// sorted.
TEST(JsonReader, MapsKeepLastOrRefuse) {
    Result<std::map<std::string, std::uint64_t>> last = read("{\"b\":1,\"a\":2,\"b\":3}", [](Reader& r) {
        return r.map_last_wins<std::uint64_t>([&] { return r.u64(); });
    });
    ASSERT_TRUE(last.ok());
    EXPECT_EQ(*last, (std::map<std::string, std::uint64_t>{{"a", 2}, {"b", 3}}));
}

// The index follows the list given to enumeration, "required" 0, "report" 1, "off" 2, whether
// written as a string or as an object with a null value.
TEST(JsonReader, EnumerationIndex) {
    auto mode_of = [](std::string_view input) {
        return read(input, [](Reader& r) { return r.enumeration({"required", "report", "off"}); });
    };
    EXPECT_EQ(*mode_of("\"required\""), 0u);
    EXPECT_EQ(*mode_of("\"off\""), 2u);
    EXPECT_EQ(*mode_of("{\"report\":null}"), 1u);
    // Expected names are phrased by count: one name alone, two joined by "or", three or more as
    // "one of".
    EXPECT_EQ(error_of("\"x\"", [](Reader& r) { r.enumeration({"a", "b"}); }),
              "unknown variant `x`, expected `a` or `b` at line 1 column 3");
    EXPECT_EQ(error_of("\"x\"", [](Reader& r) { r.enumeration({"a"}); }),
              "unknown variant `x`, expected `a` at line 1 column 3");
}

// Unknown-field errors point after the key and any white space behind it, before its value is
// read: column 4 here, and column 5 for {"x" :1} in the table.
TEST(JsonReader, UnknownFieldListsFieldsByCount) {
    Step none = [](Reader& r) { r.record("Empty", {}); };
    Step one = [](Reader& r) { r.record("One", {{"a", [&] { r.skip(); }}}); };
    Step two = [](Reader& r) { r.record("Two", {{"a", [&] { r.skip(); }}, {"b", [&] { r.skip(); }}}); };
    EXPECT_EQ(error_of("{\"x\":1}", none), "unknown field `x`, there are no fields at line 1 column 4");
    EXPECT_EQ(error_of("{\"x\":1}", one), "unknown field `x`, expected `a` at line 1 column 4");
    EXPECT_EQ(error_of("{\"x\":1}", two), "unknown field `x`, expected `a` or `b` at line 1 column 4");
    // The array form of a one-field record reports the count in the singular, "1 element".
    EXPECT_EQ(error_of("[]", one), "invalid length 0, expected struct One with 1 element at line 1 column 2");
}

// raw returns the field value's source text as written, inner spaces and 2.50 included.
TEST(JsonReader, RawKeepsExactText) {
    Result<std::string> raw = read("{\"analysis\": {\"a\" : [1, 2.50]} }", [](Reader& r) {
        std::string text;
        r.record("CacheEntry", {{"analysis", [&] { text = std::string(r.raw()); }}});
        return text;
    });
    ASSERT_TRUE(raw.ok()) << raw.error();
    // The space around the inner object is not part of the result.
    EXPECT_EQ(*raw, "{\"a\" : [1, 2.50]}");
}

// maybe gives nullopt for null and otherwise runs the inner read, so [null, 4] yields {nullopt,
// 4}.
TEST(JsonReader, MaybeReadsNull) {
    Result<std::vector<std::optional<std::uint64_t>>> items = read("[null, 4]", [](Reader& r) {
        return r.vector<std::optional<std::uint64_t>>([&] { return r.maybe([&] { return r.u64(); }); });
    });
    ASSERT_TRUE(items.ok()) << items.error();
    EXPECT_EQ(*items, (std::vector<std::optional<std::uint64_t>>{std::nullopt, 4}));
}

// A fail raised inside a list is placed at the list's closing bracket, column 7, not at the 2 it
// rejects.
TEST(JsonReader, CallerErrorPlacedAtEnclosingEnd) {
    EXPECT_EQ(error_of("[1, 2 ] ", [](Reader& r) { r.list([&] { if (r.u64() == 2) r.fail("two"); }); }),
              "two at line 1 column 7");
    // At top level the caller error follows the number just read, column 2, the end of input.
    EXPECT_EQ(error_of(" 7", [](Reader& r) { r.u64(); r.fail("seven"); }), "seven at line 1 column 2");
}

}  // namespace
}  // namespace varkle::json
