// The writers byte for byte, and the free value's equality and key order.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "json/reader.hpp"
#include "json/value.hpp"
#include "json/writer.hpp"

namespace varkle::json {
namespace {

TEST(JsonWriter, EscapesOnlyWhatMustBeEscaped) {
    // The zero byte is appended as its own string because a string literal would end the text at
    // its first zero byte.
    std::string text = std::string("q\"b\\s/\b\f\n\r\t") + std::string(1, '\0') + "\x01\x1f\x7f \xC3\xA9\xE2\x80\x99";
    EXPECT_EQ(quote(text), "\"q\\\"b\\\\s/\\b\\f\\n\\r\\t\\u0000\\u0001\\u001f\x7f \xC3\xA9\xE2\x80\x99\"");
}

// Every byte value at every place in a text longer than the runs the escaper reads at once, beside bytes that
// need no escape: a byte is escaped exactly when it must be, wherever it sits.
TEST(JsonWriter, EscapesEveryByteWhereverItSits) {
    // For each byte, builds the escape the writer must produce: the byte itself, a backslash
    // before '"' or '\\', or a control escape.
    for (int byte = 0; byte < 256; ++byte) {
        const auto c = static_cast<char>(byte);
        std::string escaped(1, c);
        if (c == '"' || c == '\\') escaped = std::string("\\") + c;
        if (byte < 0x20) {
            const char* hex = "0123456789abcdef";
            escaped = std::string("\\u00") + hex[byte >> 4] + hex[byte & 15];
            for (auto [control, letter] : {std::pair{'\b', 'b'}, {'\f', 'f'}, {'\n', 'n'}, {'\r', 'r'}, {'\t', 't'}}) {
                if (c == control) escaped = std::string("\\") + letter;
            }
        }
        // Puts the byte at each of the 20 slots among 19 filler bytes, from the very front (at 0)
        // to the very end (at 19).
        for (std::size_t at = 0; at < 20; ++at) {
            // A lone 0xC3 is not a complete UTF-8 sequence, yet the expected text keeps it
            // unchanged, so quoting copies such bytes and never checks sequences.
            std::string text(19, '\xC3');
            text.insert(at, 1, c);
            std::string expected = "\"" + std::string(at, '\xC3') + escaped + std::string(19 - at, '\xC3') + "\"";
            ASSERT_EQ(quote(text), expected) << "byte " << byte << " at " << at;
        }
    }
}

// Keys written through the Writer come out in call order. A Value object passed to value() comes
// out with its keys sorted: column, line, path.
TEST(JsonWriter, RecordInDeclaredOrderFreeObjectInKeyOrder) {
    std::string out;
    Writer w(out);
    w.begin_object();
    w.key("path").string("src/a.rs");
    w.key("line").u64(3);
    w.key("column").u64(7);
    w.key("suppression").null();
    w.key("related").begin_array().end_array();
    // raw() copies its text verbatim, keeping the space and the z-before-a order, unlike a Value
    // object.
    w.key("evidence").raw("{\"z\":1, \"a\":2}");
    w.key("free").value(Value(Value::Object{{"path", "src/a.rs"}, {"line", 3}, {"column", 7}}));
    w.end_object();
    EXPECT_EQ(out,
              "{\"path\":\"src/a.rs\",\"line\":3,\"column\":7,\"suppression\":null,\"related\":[],"
              "\"evidence\":{\"z\":1, \"a\":2},\"free\":{\"column\":7,\"line\":3,\"path\":\"src/a.rs\"}}");
}

// Pretty layout uses two-space indentation and ": " after each key. Empty containers stay on one
// line as {} and [], and there is no trailing newline. Keys set as b, a, c print as a, b, c.
TEST(JsonWriter, PrettyLayout) {
    Value doc = Value::object();
    doc.set("b", Value::array());
    doc.set("a", Value::object());
    doc.set("c", Value(Value::Array{Value(1), Value(Value::Object{{"d", nullptr}, {"e", -2}}), Value(true)}));
    EXPECT_EQ(pretty(doc),
              "{\n"
              "  \"a\": {},\n"
              "  \"b\": [],\n"
              "  \"c\": [\n"
              "    1,\n"
              "    {\n"
              "      \"d\": null,\n"
              "      \"e\": -2\n"
              "    },\n"
              "    true\n"
              "  ]\n"
              "}");
    // A top-level empty object or a scalar prints with no line breaks at all.
    EXPECT_EQ(pretty(Value::object()), "{}");
    EXPECT_EQ(pretty(Value("x")), "\"x\"");
}

// A streaming Writer in pretty style gives the same layout as pretty(), and each call returns the
// writer so calls chain.
TEST(JsonWriter, PrettyRecordToStream) {
    std::ostringstream out;
    Writer w(out, Style::pretty);
    w.begin_object().key("schema_version").u64(2).key("counters").begin_object().end_object().end_object();
    EXPECT_EQ(out.str(), "{\n  \"schema_version\": 2,\n  \"counters\": {}\n}");
}

// Numbers with no fraction keep ".0". The output is positional up to 1e15 and down to 0.00001, and
// uses an exponent with no "+" or leading zeros beyond that. It gives the shortest digits that
// read back to the same double, keeps the sign of negative zero, and writes infinity as null.
TEST(JsonWriter, Floats) {
    struct Case {
        double value;
        const char* text;
    };
    for (const Case& c : {Case{1.0, "1.0"}, Case{-0.0, "-0.0"}, Case{0.0, "0.0"}, Case{0.25, "0.25"},
                          Case{1e15, "1000000000000000.0"}, Case{1e16, "1e16"}, Case{1.5e-7, "1.5e-7"},
                          Case{0.0001, "0.0001"}, Case{1e-5, "0.00001"}, Case{1e-6, "1e-6"}, Case{-2.5e20, "-2.5e20"}, Case{123456.789, "123456.789"},
                          Case{1.7976931348623157e308, "1.7976931348623157e308"},
                          Case{std::numeric_limits<double>::infinity(), "null"}}) {
        EXPECT_EQ(format_float(c.value), c.text);
    }
}

// Parsing keeps integer and floating kinds apart, so 1 and 1.0 differ. "-0" has no integer form
// and becomes floating. The full ranges of uint64 and int64 stay integers, one past int64's
// minimum turns floating, and an underflowing 1e-400 is still a number.
TEST(JsonValue, IntegersAndFloatsDiffer) {
    EXPECT_NE(*parse("1"), *parse("1.0"));
    EXPECT_EQ(*parse("1"), Value(1));
    EXPECT_EQ(*parse("1"), Value(std::uint64_t{1}));
    EXPECT_EQ(*parse("-5"), Value(-5));
    EXPECT_EQ(parse("-5")->kind(), Value::Kind::signed_integer);
    EXPECT_EQ(parse("-0")->kind(), Value::Kind::floating);
    EXPECT_EQ(parse("18446744073709551615")->kind(), Value::Kind::unsigned_integer);
    EXPECT_EQ(parse("-9223372036854775808")->kind(), Value::Kind::signed_integer);
    EXPECT_EQ(parse("-9223372036854775809")->kind(), Value::Kind::floating);
    EXPECT_EQ(parse("1e-400")->kind(), Value::Kind::floating);
}

// The later "b" (3) replaces the earlier array, and the empty key sorts before "a".
TEST(JsonValue, RoundTripSortsKeysAndKeepsLastDuplicate) {
    Result<Value> value = parse(" {\"b\": [1, -2, 2.5, \"\\u00e9/\"], \"a\": {\"y\": null, \"x\": true}, \"b\": 3, \"\": false}");
    ASSERT_TRUE(value.ok()) << value.error();
    EXPECT_EQ(compact(*value), "{\"\":false,\"a\":{\"x\":true,\"y\":null},\"b\":3}");
    Result<Value> again = parse("[1.0,1e300,-0.0,0.1,123456789012345678901234567890]");
    ASSERT_TRUE(again.ok());
    // The 30-digit integer is beyond uint64, so it is read as a double and printed with 17
    // significant digits.
    EXPECT_EQ(compact(*again), "[1.0,1e300,-0.0,0.1,1.2345678901234568e29]");
}

// Keys sort by raw byte value: 'Z' (0x5A), then 'z' (0x7A), then the 0xC3 lead byte of é.
TEST(JsonValue, KeysInByteOrder) {
    Value doc = Value::object();
    doc.set("\xC3\xA9", 1);
    doc.set("z", 2);
    doc.set("Z", 3);
    EXPECT_EQ(compact(doc), "{\"Z\":3,\"z\":2,\"\xC3\xA9\":1}");
    // find() returns a pointer to the member, or null when the key is absent. The non-negative 2
    // is stored with the unsigned integer kind.
    EXPECT_EQ(doc.find("z")->unsigned_integer() != nullptr, true);
    EXPECT_EQ(doc.find("q"), nullptr);
}

TEST(JsonValue, ObjectsEqualWhateverTheOrderBuilt) {
    Value forward = Value::object();
    for (const char* key : {"a", "b", "c"}) forward.set(key, key);
    Value backward = Value::object();
    // set() on an existing key overwrites it, so the repeated "a" leaves three members equal to
    // forward's.
    for (const char* key : {"c", "a", "b", "a"}) backward.set(key, key);
    EXPECT_EQ(forward, backward);
    backward.set("b", 7);
    EXPECT_EQ(compact(backward), "{\"a\":\"a\",\"b\":7,\"c\":\"c\"}");
    // erase() returns how many members it removed: 1 the first time, 0 once the key is gone.
    EXPECT_EQ(backward.object_items()->erase("b"), 1u);
    EXPECT_EQ(backward.object_items()->erase("b"), 0u);
    EXPECT_EQ(compact(backward), "{\"a\":\"a\",\"c\":\"c\"}");
    // A list of members keeps the first of a repeated key, as a map would.
    EXPECT_EQ(compact(Value(Value::Object{{"y", 1}, {"x", 2}, {"y", 3}})), "{\"x\":2,\"y\":1}");
}

}  // namespace
}  // namespace varkle::json
