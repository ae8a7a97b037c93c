#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>

#include "evidence/parse.hpp"
#include "evidence/validate.hpp"
#include "evidence_fixture.hpp"

namespace varkle::evidence {
namespace {

using evidence_test::bundle;
using evidence_test::entry;
using evidence_test::observation;

const std::string CRAP = R"({"numerator":6,"denominator":1})";

class EvidenceValidate : public ::testing::Test {
protected:
    evidence_test::Scan scan = evidence_test::python_scan({{"python.unused_code", "off"}});

    // "" when the text parses and validates.
    std::string check(const std::string& text) {
        auto parsed = parse(text);
        if (!parsed.ok()) return "parse: " + parsed.error();
        auto valid = validate(*parsed, scan.input, scan.registry);
        return valid.ok() ? std::string() : valid.error();
    }
    std::string check_entries(const std::string& providers) { return check(bundle(scan, providers)); }
};

TEST_F(EvidenceValidate, AcceptsWellFormedEvidence) {
    EXPECT_EQ(check_entries(""), "");
    EXPECT_EQ(check_entries(entry("python.function_crap", "")), "");
    EXPECT_EQ(check_entries(entry("python.function_crap", observation(CRAP) + "," + observation(CRAP, "g")) + "," +
                            entry("python.navigation_chains", observation(R"({"transitions":0})"))),
              "");
    // A rule whose mode is off may be named; its observations are still checked.
    EXPECT_EQ(check_entries(entry("python.unused_code", observation(R"({"findings":1})"))), "");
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
    for (const char* id : {"python.function_lines", "rust.function_crap", "python.nothing", ""})
        EXPECT_EQ(check_entries(entry(id, "")),
                  std::string("provider evidence names an unknown or source-owned rule: ") + id);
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
    std::string good(64, 'F');
    EXPECT_EQ(check_entries(entry("python.function_crap", "", provider(" ", "x", good))), "");
    EXPECT_EQ(check_entries(entry("python.function_crap", "", provider("", "1", good))), identity);
    EXPECT_EQ(check_entries(entry("python.function_crap", "", provider("n", "", good))), identity);
    for (const std::string& configuration :
         {std::string(63, 'a'), std::string(65, 'a'), std::string(63, 'a') + "g", std::string(62, 'a') + "\xc3\xa9"})
        EXPECT_EQ(check_entries(entry("python.function_crap", "", provider("n", "1", configuration))), identity)
            << configuration;
}

TEST_F(EvidenceValidate, ObservationsMustPointIntoCapturedFiles) {
    const std::string bad = "invalid provider observation for python.function_crap";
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
    for (const char* path : {"./a.py", "A.py", "pkg\\\\b.py", "missing.py"}) EXPECT_EQ(at(path, 1, 1), bad) << path;

    EXPECT_EQ(check_entries(entry("python.function_crap", observation(CRAP, ""))), bad);
    const std::string two_symbols_one_location =
        R"("related_symbols":["g","h"],"related_locations":[{"path":"a.py","line":1,"column":1}])";
    EXPECT_EQ(check_entries(entry("python.function_crap", observation(CRAP, "f", R"(["a.py",1,1])",
                                                                      two_symbols_one_location))),
              bad);
    EXPECT_EQ(check_entries(entry("python.function_crap",
                                  observation(CRAP, "f", R"(["a.py",1,1])",
                                              R"("related_symbols":["g"],"related_locations":[["a.py",9,1]])"))),
              bad);
    // The location is checked before the measurements.
    EXPECT_EQ(check_entries(entry("python.function_crap", observation("{}", "f", R"(["x.py",1,1])"))), bad);
    EXPECT_EQ(check_entries(entry("python.function_crap", observation(R"({"numerator":1,"denominator":0})"))),
              "invalid CRAP evidence: python.function_crap");
}

TEST(EvidenceValidateLocation, HugeLineNumbersAreOutsideTheFile) {
    input::Input input;
    input.files = {{"a.py", "x\n"}};
    EXPECT_FALSE(valid_location({"a.py", UINT64_MAX, 1}, input));
    EXPECT_FALSE(valid_location({"a.py", 1, UINT64_MAX}, input));
    EXPECT_TRUE(valid_location({"a.py", 2, 1}, input));
    input.files = {{"e.py", ""}};
    EXPECT_TRUE(valid_location({"e.py", 1, 1}, input));
    EXPECT_FALSE(valid_location({"e.py", 1, 2}, input));
}

}  // namespace
}  // namespace varkle::evidence
