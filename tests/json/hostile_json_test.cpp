// Hostile JSON documents: nesting far past the limit, giant numbers and strings, control bytes, a byte-order
// mark and truncated policies. The reader must answer with its exact message, never crash or exhaust the stack.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/reader.hpp"
#include "json/writer.hpp"
#include "policy/policy_read.hpp"
#include "support/cli.hpp"
#include "support/text.hpp"

namespace varkle::json {
namespace {

// Far beyond the nesting limit that refuses the 128th level, so every input built from it must
// stop at that level instead of being read through.
constexpr std::size_t kDeep = 100000;

using testing::repeat;

// Reads the shipped Rust policy from the source tree; the truncation test cuts it at every length.
std::string reference_policy() { return testing::read_text(testing::source_path("policies/rust-v1.json")); }

// Success becomes "ok" so every case compares one string.
std::string parse_message(const std::string& text) {
    auto value = parse(text);
    return value ? "ok" : value.error();
}

struct Case {
    const char* name;
    std::string text;
    std::string message;
};

// A giant positive exponent is out of range while a giant negative one reads without error, and a
// leading byte-order mark is not skipped.
TEST(JsonHostile, GenericReadMessages) {
    // Columns mark the refused opener. Each deep_objects level is the five bytes {"a":, so 127
    // levels take 635 bytes and the 128th brace sits at column 636. In deep_mixed each [{"a": adds
    // 6 bytes and 2 levels, so 63 pairs end at byte 378, and the 128th level opens at column 380.
    const std::vector<Case> cases = {
        {"deep_arrays", repeat("[", kDeep) + repeat("]", kDeep), "recursion limit exceeded at line 1 column 128"},
        {"deep_arrays_unclosed", repeat("[", kDeep), "recursion limit exceeded at line 1 column 128"},
        {"deep_objects", repeat("{\"a\":", kDeep) + "1" + repeat("}", kDeep),
         "recursion limit exceeded at line 1 column 636"},
        {"deep_mixed", repeat("[{\"a\":", kDeep / 2), "recursion limit exceeded at line 1 column 380"},
        {"deep_after_lines", "\n\n" + repeat("[", kDeep), "recursion limit exceeded at line 3 column 128"},
        {"giant_integer", repeat("9", kDeep), "number out of range at line 1 column 100000"},
        {"giant_exponent", "1e99999999999999999999", "number out of range at line 1 column 12"},
        {"tiny_exponent", "[1e-99999999999999999999]", "ok"},
        {"nul_in_string", std::string("\"a\0b\"", 5),
         "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
        {"nul_before_value", std::string("\0[]", 3), "expected value at line 1 column 1"},
        {"nul_after_value", std::string("[]\0", 3), "trailing characters at line 1 column 3"},
        {"byte_order_mark", "\xEF\xBB\xBF{}", "expected value at line 1 column 1"},
        {"lone_trailing_surrogate", "\"\\udc00\"", "lone leading surrogate in hex escape at line 1 column 7"},
        {"leading_surrogate_then_quote", "\"\\ud800\"", "unexpected end of hex escape at line 1 column 8"},
        {"leading_surrogate_then_letter", "\"\\ud800\\u0041\"",
         "lone leading surrogate in hex escape at line 1 column 13"},
        {"surrogate_pair", "\"\\ud83d\\ude00\"", "ok"},
        {"escape_cut", "\"\\u12", "EOF while parsing a string at line 1 column 5"},
        {"empty", "", "EOF while parsing a value at line 1 column 0"},
        {"blank", " \n ", "EOF while parsing a value at line 2 column 1"},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_message(c.text), c.message) << c.name;
}

// A one-mebibyte string, the largest u64, the smallest i64 and 1e308 must come back from compact
// with the same text, so the integers keep every digit.
TEST(JsonHostile, LongStringsAndWideNumbersRoundTrip) {
    const std::string long_text(1 << 20, 'x');
    auto value = parse("[\"" + long_text + "\",18446744073709551615,-9223372036854775808,1e308]");
    ASSERT_TRUE(value.ok()) << value.error();
    EXPECT_EQ(compact(*value),
              "[\"" + long_text + "\",18446744073709551615,-9223372036854775808,1e308]");
}

// Every cut of a valid policy is an end-of-input error of the generic and of the strict reader alike.
TEST(JsonHostile, EveryTruncatedPolicyIsAnEndOfInputError) {
    const std::string policy = reference_policy();
    // Lengths run up to but not including the last closing brace, so every cut lacks at least that
    // byte; length 0 checks the empty text.
    const std::size_t end = policy.find_last_of('}');
    ASSERT_NE(end, std::string::npos);
    for (std::size_t length = 0; length <= end; ++length) {
        const std::string cut = policy.substr(0, length);
        auto generic = parse(cut);
        ASSERT_FALSE(generic.ok()) << length;
        // rfind with position 0 can only match at the start, so this checks that the message
        // begins with the EOF prefix.
        EXPECT_EQ(generic.error().rfind("EOF while parsing ", 0), 0u) << length << ": " << generic.error();
        auto strict = policy::read_policy(cut);
        ASSERT_FALSE(strict.ok()) << length;
        EXPECT_EQ(strict.error().rfind("EOF while parsing ", 0), 0u) << length << ": " << strict.error();
    }
    // The prefix through the last brace parses, so the failures above come from the cuts alone.
    EXPECT_TRUE(parse(policy.substr(0, end + 1)).ok());
}

}  // namespace
}  // namespace varkle::json
