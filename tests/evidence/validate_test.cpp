/*
 * Exercises validate() and the location checks against a captured python scan whose unused_code
 * rule is off. The fixture's check parses a bundle and then validates it. It returns an empty
 * string on success, the validator's message on refusal, or the parse message with a "parse: "
 * prefix. The tests fix the order of checks: header before entries, entries in file order, and
 * within an observation the location before the measurements. LocationCheck and valid_location are
 * compared with line and column bounds counted directly from the file text, including a large
 * random file.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "evidence/parse.hpp"
#include "evidence/validate.hpp"
#include "evidence_fixture.hpp"

namespace varkle::evidence {
namespace {

using evidence_test::bundle;
using evidence_test::entry;
using evidence_test::observation;

// Measurements that function_crap accepts: both required keys with a nonzero denominator.
const std::string CRAP = R"({"numerator":6,"denominator":1})";

class EvidenceValidate : public ::testing::Test {
protected:
    // unused_code is set to off so the tests can show that a rule whose mode is off may still
    // carry evidence and is still checked.
    evidence_test::Scan scan = evidence_test::python_scan({{"python.unused_code", "off"}});

    // "" when the text parses and validates.
    std::string check(const std::string& text) {
        auto parsed = parse(text);
        if (!parsed.ok()) return "parse: " + parsed.error();
        auto valid = validate(*parsed, scan.input, scan.registry);
        return valid.ok() ? std::string() : valid.error();
    }
    // Wraps the given entries in a bundle whose header matches the scan.
    std::string check_entries(const std::string& providers) { return check(bundle(scan, providers)); }
};

TEST_F(EvidenceValidate, AcceptsWellFormedEvidence) {
    // An empty providers list and an entry with no observations are both valid.
    EXPECT_EQ(check_entries(""), "");
    EXPECT_EQ(check_entries(entry("python.function_crap", "")), "");
    EXPECT_EQ(check_entries(entry("python.function_crap", observation(CRAP) + "," + observation(CRAP, "g")) + "," +
                            entry("python.navigation_chains", observation(R"({"transitions":0})"))),
              "");
    // A rule whose mode is off may be named; its observations are still checked.
    EXPECT_EQ(check_entries(entry("python.unused_code", observation(R"({"findings":1})"))), "");
    // A misspelled measurement key is refused even for the rule that is off.
    EXPECT_EQ(check_entries(entry("python.unused_code", observation(R"({"finding":1})"))),
              "provider measurement keys mismatch: python.unused_code");
}

TEST_F(EvidenceValidate, HeaderMustMatchTheScan) {
    const std::string header = "provider evidence header does not match the captured scan input";
    std::string good = bundle(scan, "");
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // Each header field must match: schema version 2, another pack, a changed scanner version or
    // the digest in upper case all give the same message, so the digest comparison is
    // case-sensitive.
    EXPECT_EQ(check(bundle(scan, "", "2")), header);
    EXPECT_EQ(check(bundle(scan, "", "1", "typescript-v1")), header);
    EXPECT_EQ(check(replaced("\"0.5.0\"", "\"0.5.1\"")), header);
    std::string upper = scan.input.digest;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(check(replaced(scan.input.digest, upper)), header);
    // The header is checked before any entry.
    EXPECT_EQ(check(bundle(scan, entry("python.function_lines", ""), "2")), header);
}

TEST_F(EvidenceValidate, EntriesAreCheckedInFileOrder) {
    EXPECT_EQ(check_entries(entry("python.function_crap", "") + "," + entry("python.function_crap", "")),
              "duplicate provider evidence for python.function_crap");
    // An invalid first entry is reported before the repetition.
    EXPECT_EQ(check_entries(entry("python.function_crap", observation("{}")) + "," + entry("python.function_crap", "")),
              "provider measurement keys mismatch: python.function_crap");
    // A rule id of another pack, an unknown suffix, an empty id and python.function_lines all get
    // one message; the last is a rule of this pack, refused here as source-owned.
    for (const char* id : {"python.function_lines", "rust.function_crap", "python.nothing", ""})
        EXPECT_EQ(check_entries(entry(id, "")),
                  std::string("provider evidence names an unknown or source-owned rule: ") + id);
    // complete set to false is refused even though the entry's single observation is valid.
    EXPECT_EQ(check_entries(entry("python.function_crap", observation(CRAP),
                                  R"({"name":"n","version":"1","configuration_sha256":")" +
                                      evidence_test::CONFIGURATION + "\"}",
                                  "false")),
              "provider evidence is incomplete for python.function_crap");
}

TEST_F(EvidenceValidate, ProviderIdentityForm) {
    auto provider = [](const std::string& name, const std::string& version, const std::string& configuration) {
        return R"({"name":")" + name + R"(","version":")" + version + R"(","configuration_sha256":")" +
               configuration + "\"}";
    };
    const std::string identity = "invalid provider identity for python.function_crap";
    // Upper-case hex is accepted for configuration_sha256, unlike the header's input digest; a
    // name of a single space counts as non-empty.
    std::string good(64, 'F');
    EXPECT_EQ(check_entries(entry("python.function_crap", "", provider(" ", "x", good))), "");
    EXPECT_EQ(check_entries(entry("python.function_crap", "", provider("", "1", good))), identity);
    EXPECT_EQ(check_entries(entry("python.function_crap", "", provider("n", "", good))), identity);
    // Refused configurations: 63 and 65 characters, a non-hex g in the last place, and 64 bytes
    // whose last two form one non-hex character.
    for (const std::string& configuration :
         {std::string(63, 'a'), std::string(65, 'a'), std::string(63, 'a') + "g", std::string(62, 'a') + "\xc3\xa9"})
        EXPECT_EQ(check_entries(entry("python.function_crap", "", provider("n", "1", configuration))), identity)
            << configuration;
}

TEST_F(EvidenceValidate, ObservationsMustPointIntoCapturedFiles) {
    const std::string bad = "invalid provider observation for python.function_crap";
    // Builds a function_crap entry with one observation at the given path, line and column,
    // written in the object form of a location.
    auto at = [&](const std::string& path, int line, int column) {
        return check_entries(entry("python.function_crap",
                                   observation(CRAP, "f",
                                               R"({"path":")" + path + R"(","line":)" + std::to_string(line) +
                                                   R"(,"column":)" + std::to_string(column) + "}")));
    };
    // a.py is "ab", CR, LF, "cd", LF; the carriage return is a character of line 1.
    for (int column = 1; column <= 4; ++column) EXPECT_EQ(at("a.py", 1, column), "") << column;
    EXPECT_EQ(at("a.py", 1, 5), bad);
    EXPECT_EQ(at("a.py", 2, 3), "");
    EXPECT_EQ(at("a.py", 2, 4), bad);
    EXPECT_EQ(at("a.py", 3, 1), "");
    EXPECT_EQ(at("a.py", 3, 2), bad);
    EXPECT_EQ(at("a.py", 4, 1), bad);
    EXPECT_EQ(at("a.py", 0, 1), bad);
    EXPECT_EQ(at("a.py", 1, 0), bad);
    // One two-byte character: columns 1 and 2.
    EXPECT_EQ(at("pkg/b.py", 1, 2), "");
    EXPECT_EQ(at("pkg/b.py", 1, 3), bad);
    // A path must equal a captured key exactly: no ./ prefix, no case folding, and no backslash
    // separator, since the JSON text decodes to pkg\b.py.
    for (const char* path : {"./a.py", "A.py", "pkg\\\\b.py", "missing.py"}) EXPECT_EQ(at(path, 1, 1), bad) << path;

    // An empty symbol is refused.
    EXPECT_EQ(check_entries(entry("python.function_crap", observation(CRAP, ""))), bad);
    const std::string two_symbols_one_location =
        R"("related_symbols":["g","h"],"related_locations":[{"path":"a.py","line":1,"column":1}])";
    // Two related symbols against a single related location is refused.
    EXPECT_EQ(check_entries(entry("python.function_crap", observation(CRAP, "f", R"(["a.py",1,1])",
                                                                      two_symbols_one_location))),
              bad);
    EXPECT_EQ(check_entries(entry("python.function_crap",
                                  observation(CRAP, "f", R"(["a.py",1,1])",
                                              R"("related_symbols":["g"],"related_locations":[["a.py",9,1]])"))),
              bad);
    // The location is checked before the measurements.
    EXPECT_EQ(check_entries(entry("python.function_crap", observation("{}", "f", R"(["x.py",1,1])"))), bad);
    // With a valid location, a zero denominator reaches the kind's own value check and gets its
    // CRAP message.
    EXPECT_EQ(check_entries(entry("python.function_crap", observation(R"({"numerator":1,"denominator":0})"))),
              "invalid CRAP evidence: python.function_crap");
}

TEST(EvidenceValidateLocation, HugeLineNumbersAreOutsideTheFile) {
    input::Input input;
    input.files = {{"a.py", "x\n"}};
    // A line or column of UINT64_MAX is refused rather than wrapping back into range.
    EXPECT_FALSE(valid_location({"a.py", UINT64_MAX, 1}, input));
    EXPECT_FALSE(valid_location({"a.py", 1, UINT64_MAX}, input));
    EXPECT_TRUE(valid_location({"a.py", 2, 1}, input));
    input.files = {{"e.py", ""}};
    EXPECT_TRUE(valid_location({"e.py", 1, 1}, input));
    EXPECT_FALSE(valid_location({"e.py", 1, 2}, input));
}

// Many locations into one file of many lines, checked through one index, agree with splitting the file at
// every line feed and counting each line's characters.
TEST(EvidenceValidateLocation, ManyLocationsAgreeWithSplittingTheFile) {
    // A fixed seed keeps the random file and the drawn locations the same on every run.
    std::mt19937 random(7);
    // UTF-8 pieces of one to four bytes, each a single character, plus a carriage return and a
    // space, each also one character.
    const std::vector<std::string> pieces = {"a", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "\r", " "};
    std::string text;
    for (int line = 0; line < 3000; ++line) {
        for (std::uint32_t n = random() % 12; n > 0; --n) text += pieces[random() % pieces.size()];
        text += '\n';
    }
    text += "\xc3\xa9 last";  // no line feed after the last line
    // Reference lengths: each line feed starts a new count, and each byte outside the continuation
    // range 0x80 to 0xBF counts as one character; the last line has no line feed, so its count is
    // the final entry.
    std::vector<std::uint64_t> lengths{0};
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\n') lengths.push_back(0);
        else if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) ++lengths.back();
    }
    input::Input input;
    input.files = {{"m.py", text}, {"other.py", "x"}};
    LocationCheck check(input);
    std::size_t valid = 0;
    for (int i = 0; i < 40000; ++i) {
        // Lines are drawn from 0 up to two past the last line, so zero and out-of-range lines both
        // occur.
        const std::uint64_t line = random() % (lengths.size() + 2);
        const std::uint64_t column = random() % 16;
        // A column is valid up to one past the line's length; for example a line of 3 characters
        // accepts columns 1 to 4.
        const bool expected = line >= 1 && column >= 1 && line <= lengths.size() && column - 1 <= lengths[line - 1];
        ASSERT_EQ(check.valid({"m.py", line, column}), expected) << line << ":" << column;
        ASSERT_EQ(valid_location({"m.py", line, column}, input), expected) << line << ":" << column;
        valid += expected ? 1 : 0;
    }
    // More than a quarter of the 40000 draws must be valid, so both outcomes are exercised.
    EXPECT_GT(valid, 10000u);
    // other.py is "x" with no line feed, so its only line has columns 1 and 2; the one index
    // serves both files.
    EXPECT_TRUE(check.valid({"other.py", 1, 2}));
    EXPECT_FALSE(check.valid({"other.py", 1, 3}));
}

// A whole evidence file with many observations into one captured file: all pass, and the first bad one among
// them is still the one reported.
TEST(EvidenceValidateLocation, ManyObservationsIntoOneFile) {
    evidence_test::Scan scan = evidence_test::python_scan();
    std::string text;
    // Each line is "x = N  # " followed by one two-byte character; the longest, for N = 19999, has
    // 14 characters, so its last valid column is 15.
    for (int line = 0; line < 20000; ++line) text += "x = " + std::to_string(line) + "  # \xc3\xa9\n";
    scan.input.files["big.py"] = text;
    auto observations = [&](int bad) {
        std::string out;
        for (int i = 0; i < 20000; ++i) {
            const int line = 20000 - i;
            // Column 40 is past every line, so index bad makes exactly one observation invalid; -1
            // leaves all of them valid.
            const int column = i == bad ? 40 : 1 + i % 8;
            out += (i ? "," : "") + evidence_test::observation(CRAP, "f" + std::to_string(i),
                                                               "[\"big.py\"," + std::to_string(line) + "," +
                                                                   std::to_string(column) + "]");
        }
        return out;
    };
    auto check = [&](int bad) {
        auto parsed = parse(bundle(scan, entry("python.function_crap", observations(bad))));
        EXPECT_TRUE(parsed.ok());
        auto valid = validate(*parsed, scan.input, scan.registry);
        return valid.ok() ? std::string() : valid.error();
    };
    EXPECT_EQ(check(-1), "");
    EXPECT_EQ(check(19999), "invalid provider observation for python.function_crap");
}

}  // namespace
}  // namespace varkle::evidence
