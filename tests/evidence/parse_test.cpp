/*
 * Exercises parse() on provider evidence texts built with the fixture's bundle, entry and
 * observation helpers. It checks that the object form and the positional array form read into the
 * same records. It checks that the format's own fields are enforced strictly, while repeated keys
 * inside measurements and evidence keep their later value. It also checks that nesting of the
 * evidence value is bounded, and that digest() hashes the exact bytes under a labelled frame. Each
 * test gets a fresh python scan whose input digest fills the bundle header.
 */
#include <gtest/gtest.h>

#include <string>

#include "evidence/digest.hpp"
#include "evidence/parse.hpp"
#include "evidence_fixture.hpp"
#include "json/writer.hpp"

namespace varkle::evidence {
namespace {

using evidence_test::bundle;
using evidence_test::entry;
using evidence_test::observation;

class EvidenceParse : public ::testing::Test {
protected:
    evidence_test::Scan scan = evidence_test::python_scan();

    // Expects the parse to fail and returns its message; on an unexpected success the failed
    // expectation is recorded and an empty string comes back, so message checks fail too.
    std::string error_of(const std::string& text) {
        auto parsed = parse(text);
        EXPECT_FALSE(parsed.ok()) << text;
        return parsed.ok() ? std::string() : parsed.error();
    }
};

// The location object carries an extra "note" member and is still read, and related_locations is
// written in the positional array form ["pkg/b.py",1,1].
TEST_F(EvidenceParse, ReadsEveryRecordAndKeepsEvidenceAsAValue) {
    std::string text = bundle(scan, entry("python.function_crap",
                                          R"({"symbol":"f","location":{"path":"a.py","line":2,"column":3,"note":[1]},)"
                                          R"("related_symbols":["g"],"related_locations":[["pkg/b.py",1,1]],)"
                                          R"("measurements":{"numerator":1,"denominator":9,"numerator":6},)"
                                          R"("evidence":{"z":1,"a":{"k":2,"k":3}}})"));
    auto parsed = parse(text);
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    EXPECT_EQ(parsed->schema_version, 1u);
    EXPECT_EQ(parsed->scanner_version, "0.5.0");
    EXPECT_EQ(parsed->rule_pack, "python-v1");
    EXPECT_EQ(parsed->input_sha256, scan.input.digest);
    ASSERT_EQ(parsed->providers.size(), 1u);
    const RuleEvidence& rule = parsed->providers[0];
    EXPECT_EQ(rule.rule_id, "python.function_crap");
    EXPECT_EQ(rule.provider.name, "cov");
    EXPECT_TRUE(rule.complete);
    ASSERT_EQ(rule.observations.size(), 1u);
    const Observation& o = rule.observations[0];
    EXPECT_EQ(o.location, (report::Location{"a.py", 2, 3}));
    EXPECT_EQ(o.related_symbols, std::vector<std::string>{"g"});
    EXPECT_EQ(o.related_locations, std::vector<report::Location>{(report::Location{"pkg/b.py", 1, 1})});
    // A repeated measurement key keeps its later value.
    EXPECT_EQ(o.measurements, (evidence_evaluators::Measurements{{"denominator", 9}, {"numerator", 6}}));
    // Repeated keys inside the evidence collapse to the later value (k becomes 3), and the compact
    // form lists keys in sorted order, "a" before "z".
    EXPECT_EQ(json::compact(o.evidence), R"({"a":{"k":3},"z":1})");
}

TEST_F(EvidenceParse, RecordsMayBeWrittenAsArrays) {
    // In the array form fields are positional: schema version, scanner version, pack, input digest
    // and entries; each entry is rule id, provider, complete and observations.
    std::string provider = R"(["cov","1",")" + evidence_test::CONFIGURATION + R"("])";
    std::string text = R"([1,"0.5.0","python-v1",")" + scan.input.digest +
                       R"(",[["python.unused_code",)" + provider +
                       R"(,true,[["f",["a.py",1,1],[],[],{"findings":1},null]]]]])";
    auto parsed = parse(text);
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    EXPECT_EQ(parsed->providers.at(0).observations.at(0).measurements.at("findings"), 1u);
    // A null evidence element is kept as a null value rather than refused.
    EXPECT_TRUE(parsed->providers.at(0).observations.at(0).evidence.is_null());

    // Four elements where five are required; column 27 is the closing bracket of this 27-character
    // text.
    EXPECT_EQ(error_of(R"([1,"0.5.0","python-v1","x"])"),
              "invalid provider evidence: invalid length 4, expected struct EvidenceBundle with 5 elements at line 1 "
              "column 27");
}

TEST_F(EvidenceParse, RefusesWhatTheFormatDoesNotDefine) {
    // An extra "url" member in the provider is refused by name, unlike the extra member the
    // location accepted above.
    std::string unknown = error_of(bundle(scan, entry("python.unused_code", "",
                                                      R"({"name":"n","version":"1","configuration_sha256":"x","url":"u"})")));
    EXPECT_NE(unknown.find("invalid provider evidence: unknown field `url`, expected one of `name`, `version`, "
                           "`configuration_sha256`"),
              std::string::npos)
        << unknown;

    std::string top = bundle(scan, "");
    // Cutting the text just before the providers member and closing the object leaves a bundle
    // with every field but that one.
    std::string missing = error_of(top.substr(0, top.find(R"(,"providers")")) + "}");
    EXPECT_EQ(missing.rfind("invalid provider evidence: missing field `providers`", 0), 0u) << missing;

    // A top-level field given twice is refused, although a repeated measurement key is accepted.
    std::string repeated = error_of(R"({"schema_version":1,"schema_version":1})");
    EXPECT_EQ(repeated.rfind("invalid provider evidence: duplicate field `schema_version`", 0), 0u) << repeated;

    std::string complete = error_of(bundle(
        scan, entry("python.unused_code", "", R"({"name":"n","version":"1","configuration_sha256":"x"})", "\"true\"")));
    EXPECT_NE(complete.find("invalid type: string \"true\", expected a boolean"), std::string::npos) << complete;

    // Negative, fractional, and 4294967296 (one past the largest 32-bit unsigned value) schema
    // versions are all refused as invalid numbers.
    for (const char* schema : {"-1", "1.5", "4294967296"}) {
        std::string number = error_of(bundle(scan, "", schema));
        EXPECT_EQ(number.rfind("invalid provider evidence: invalid ", 0), 0u) << number;
    }

    std::string trailing = error_of(bundle(scan, "") + " x");
    EXPECT_NE(trailing.find("trailing characters"), std::string::npos) << trailing;
    // A leading UTF-8 byte order mark is not skipped; the parser finds no value where the text
    // starts.
    std::string bom = error_of("\xef\xbb\xbf" + bundle(scan, ""));
    EXPECT_NE(bom.find("expected value"), std::string::npos) << bom;
    // Trailing whitespace, including tab, carriage return and line feed, is accepted where any
    // other trailing character is not.
    EXPECT_TRUE(parse(bundle(scan, "") + " \t\r\n").ok());
}

TEST_F(EvidenceParse, NestingOfTheEvidenceIsBounded) {
    // The evidence value sits five levels deep: bundle, providers, entry, observations, observation.
    auto nested = [&](int depth) {
        // Each depth opens and closes that many empty arrays in place of the 12-character
        // {"tool":"t"} evidence; with the five enclosing levels, 122 arrays make 127 levels and
        // are read, while 123 are refused.
        std::string value = std::string(depth, '[') + std::string(depth, ']');
        return bundle(scan, entry("python.unused_code", observation(R"({"findings":1})").replace(
                                                            observation(R"({"findings":1})").find(R"({"tool":"t"})"),
                                                            12, value)));
    };
    EXPECT_TRUE(parse(nested(122)).ok());
    std::string deep = error_of(nested(123));
    EXPECT_NE(deep.find("recursion limit exceeded"), std::string::npos) << deep;
}

TEST_F(EvidenceParse, DigestCoversTheExactBytes) {
    std::string text = bundle(scan, "");
    std::string spaced = text + "\n";
    // The evidence digest is the input digest over two parts, the label "provider-evidence-v1" and
    // the raw text, so nothing is reparsed or normalised first.
    EXPECT_EQ(digest(text), input::digest({"provider-evidence-v1", text}));
    EXPECT_EQ(digest(text).size(), 64u);
    // One added line feed changes the digest even though the parsed content is the same.
    EXPECT_NE(digest(text), digest(spaced));
    // The framing: length 20 as eight little-endian bytes, the label, then the file's length and bytes.
    EXPECT_EQ(digest("{}"), "fdccd9c4f1a4e6b33bc44cf0563af5106f425a9d64fb963dad55458c1ab3e315");
}

}  // namespace
}  // namespace varkle::evidence
