/*
 * Tests the alternative-interfaces collector, which pairs classes whose method bodies read alike
 * but whose method names differ. Bodies are scanned into tokens, which become multisets where
 * identifiers and numbers collapse into one name each; similarity is the multiset intersection
 * over the union. To avoid comparing every pair, each class keeps a prefix of its rarest features.
 * Only classes sharing a prefix feature become candidates, and candidates must then have different
 * interfaces and token counts close enough to reach the threshold. Each exact comparison that
 * passes both filters is charged against the policy's maximum_pairs budget.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "collectors/structural/alternative_interfaces_join.hpp"
#include "collectors/structural/alternative_interfaces_tokens.hpp"
#include "collectors/structural/structural.hpp"
#include "collectors/structural/structural_test_support.hpp"
#include "json/writer.hpp"
#include "text/regex.hpp"

namespace varkle::collectors::structural {
namespace {

using testing_support::model_of;

// Collects the tokens in the order for_each_token reports them, so the list can be compared with
// the regex's matches.
std::vector<std::string> tokens_of(std::string_view text) {
    std::vector<std::string> found;
    for_each_token(text, [&](std::string_view token) { found.emplace_back(token); });
    return found;
}

// The token rule as a regular expression, the definition the scanner must agree with.
std::vector<std::string> regex_tokens(std::string_view text) {
    // Alternatives are tried left to right: identifiers and numbers take their longest form,
    // two-character operators are matched before their single characters, and any other non-space
    // character is a token by itself.
    static const text::Regex TOKEN(R"([A-Za-z_][A-Za-z0-9_]*|\d+(?:\.\d+)?|==|!=|<=|>=|=>|&&|\|\||[^\s])",
                                   "token expression");
    std::vector<std::string> found;
    auto matches = TOKEN.find_all(text);
    // A failed search fails the test and leaves the list empty, so the comparison below also fails
    // instead of passing on two empty lists.
    EXPECT_TRUE(matches.ok());
    if (matches.ok())
        for (const text::RegexMatch& match : *matches) found.emplace_back(match.text(text, 0));
    return found;
}

TEST(AlternativeInterfacesTokens, ScannerMatchesTheTokenExpression) {
    // ASCII and Arabic-Indic digits, a no-break space and an ideographic space (white space), letters outside
    // ASCII, a sign, a malformed byte, and every character the operators are made of.
    const std::vector<std::string> pieces = {"a",
                                             "Z",
                                             "_",
                                             "0",
                                             "9",
                                             ".",
                                             "=",
                                             "!",
                                             "<",
                                             ">",
                                             "&",
                                             "|",
                                             " ",
                                             "\n",
                                             "\t",
                                             "(",
                                             "\xC3\xBC",
                                             "\xD9\xA3",
                                             "\xC2\xA0",
                                             "\xE3\x80\x80",
                                             "\xE2\x82\xAC",
                                             "\xE4\xB8\xAD",
                                             "\xFF"};
    // A fixed seed makes the 3000 random texts the same on every run, so a failure can be
    // reproduced.
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        // Lengths run from 0 to 11 pieces, so the empty text and texts with no token at all are
        // among the cases.
        const auto length = random() % 12;
        for (unsigned i = 0; i < length; ++i) text += pieces[random() % pieces.size()];
        // The failing text is printed as JSON so white space, multibyte characters and the
        // malformed byte stay visible in the message.
        ASSERT_EQ(tokens_of(text), regex_tokens(text)) << json::compact(json::Value(text));
    }
}

TEST(AlternativeInterfacesTokens, NormalisedTokens) {
    // "===" scans as "==" then "=", showing that the longest operator is taken first from the
    // left.
    const std::vector<std::pair<std::string, TokenMap>> cases = {
        {"if x: return y", {{"identifier", 2}, {"if", 1}, {":", 1}, {"return", 1}}},
        {"If elif Return", {{"identifier", 2}, {"elif", 1}}},       // keywords are case-sensitive
        {"_x _ __init__", {{"_x", 1}, {"_", 1}, {"__init__", 1}}},  // "_" is not alphabetic
        {"\xC3\xBC"
         "x",
         {{"identifier", 2}}},                    // a letter outside ASCII stands alone
        {"1.25.3 7", {{"number", 3}, {".", 1}}},  // one fraction only
        {"\xD9\xA3\xD9\xA4 1\xD9\xA3", {{"\xD9\xA3\xD9\xA4", 1}, {"number", 1}}},  // digits outside ASCII as written
        {"a === b => c && d || !e",
         {{"identifier", 5}, {"==", 1}, {"=", 1}, {"=>", 1}, {"&&", 1}, {"||", 1}, {"!", 1}}},
        {"", {}},
    };
    // The whole map is compared, so a stray extra token or a wrong count fails just as a missing
    // one does.
    for (const auto& [text, expected] : cases) EXPECT_EQ(normalized_tokens(text), expected) << text;
}

// Intersection adds the smaller count of each token and union the larger:
// min(3,2)+min(1,1)+min(0,1)=3 and max(3,2)+max(1,1)+max(0,1)=5, the same in either order; two
// empty maps give 0 of 0.
TEST(AlternativeInterfacesTokens, MultisetSimilarity) {
    const TokenMap left = {{"identifier", 3}, {"(", 1}};
    const TokenMap right = {{"identifier", 2}, {"(", 1}, {")", 1}};
    EXPECT_EQ(token_similarity(left, right), (TokenSimilarity{3, 5}));
    EXPECT_EQ(token_similarity(right, left), (TokenSimilarity{3, 5}));
    EXPECT_EQ(token_similarity(TokenMap{}, TokenMap{}), (TokenSimilarity{0, 0}));
    // Numbered with one table, in byte order of the tokens, the lists give the same figures; a token only one
    // side holds ("a", "z") still counts in the union.
    const std::vector<NumberedTokens> numbered =
        numbered_tokens({left, right, {{"a", 1}, {"identifier", 1}}, {{"identifier", 4}, {"z", 2}}, {}});
    // The table numbers "(" 0, ")" 1, "a" 2, "identifier" 3, "z" 4; each entry pairs a number with
    // its count.
    EXPECT_EQ(numbered[0], (NumberedTokens{{0, 1}, {3, 3}}));  // "(" ")" "a" "identifier" "z"
    EXPECT_EQ(numbered[1], (NumberedTokens{{0, 1}, {1, 1}, {3, 2}}));
    EXPECT_EQ(token_similarity(numbered[0], numbered[1]), (TokenSimilarity{3, 5}));
    // Only "identifier" is shared: min(1,4)=1, and the union is a 1 + identifier 4 + z 2 = 7.
    EXPECT_EQ(token_similarity(numbered[2], numbered[3]), (TokenSimilarity{1, 7}));
    EXPECT_EQ(token_similarity(numbered[4], numbered[4]), (TokenSimilarity{0, 0}));
}

TEST(AlternativeInterfacesJoin, PrefixAndLengthFilters) {
    const std::vector<std::pair<std::uint64_t, std::uint64_t>> prefixes = {
        {20, 4}, {25, 5}, {100, 19}, {1, 1}, {0, 0}};  // token count, kept features at 8200
    // Each figure equals n − ⌈n·t/10000⌉ + 1: for 20 tokens at 8200, ⌈16.4⌉=17 and 20−17+1=4; for
    // 100, 100−82+1=19. An empty class keeps none.
    for (const auto& [tokens, kept] : prefixes) EXPECT_EQ(prefix_length(tokens, 8200), kept) << tokens;
    EXPECT_EQ(prefix_length(30, 10000), 1u);
    // At a zero threshold the same arithmetic would give 31, but the prefix keeps at most the 30
    // tokens there are.
    EXPECT_EQ(prefix_length(30, 0), 30u);

    // The smaller count over the larger must reach the threshold: 20/25 is 0.80, below 0.82, while
    // 21/25 is 0.84 and 20/24 about 0.83 pass; the order of the arguments does not matter.
    EXPECT_FALSE(lengths_can_match(20, 25, 8200));
    EXPECT_FALSE(lengths_can_match(25, 20, 8200));
    EXPECT_TRUE(lengths_can_match(21, 25, 8200));
    EXPECT_TRUE(lengths_can_match(24, 20, 8200));
    EXPECT_TRUE(lengths_can_match(0, 0, 8200));
}

TEST(AlternativeInterfacesJoin, RarestFeaturesFirstAndEachSharedPairOnce) {
    // "b" is held by one class, ("a", 1) by two, ("a", 0) by all three; ties go by token text, then occurrence.
    const std::vector<TokenMap> maps = {{{"a", 2}, {"b", 1}}, {{"a", 2}, {"c", 1}}, {{"a", 1}, {"c", 1}}};
    // A feature is a token with its occurrence index: a class holding "a" twice has ("a", 0) and
    // ("a", 1). The frequencies list how many classes hold each occurrence.
    const FeatureFrequencies frequencies = feature_frequencies(maps);
    EXPECT_EQ(frequencies.at("a"), (std::vector<std::uint64_t>{3, 2}));
    EXPECT_EQ(frequencies.at("c"), (std::vector<std::uint64_t>{2}));
    EXPECT_EQ(similarity_prefix(maps[0], 3, frequencies, 0), (Prefix{{"b", 0}, {"a", 1}, {"a", 0}}));
    // ("a", 1) and ("c", 0) are both held by two classes, so the tie puts "a" first by its text.
    EXPECT_EQ(similarity_prefix(maps[1], 3, frequencies, 0), (Prefix{{"a", 1}, {"c", 0}, {"a", 0}}));
    // At 8200 a count of 3 keeps 3 − ⌈2.46⌉ + 1 = 1 feature, the rarest.
    EXPECT_EQ(similarity_prefix(maps[1], 3, frequencies, 8200), (Prefix{{"a", 1}}));

    // Classes 0 and 1 share two prefix features but pair once; class 3 has an empty prefix.
    const std::vector<Prefix> prefixes = {
        {{"a", 1}, {"a", 0}}, {{"a", 0}, {"a", 1}}, {{"c", 0}}, {}, {{"c", 0}, {"a", 0}}};
    // Pairs come once each with the smaller index first, in ascending order, however many prefix
    // features the two classes share.
    EXPECT_EQ(candidate_pairs(prefixes),
              (std::vector<std::pair<std::size_t, std::size_t>>{{0, 1}, {0, 4}, {1, 4}, {2, 4}}));
}

// The join meets exactly the candidate pairs that pass the interface and length tests, whatever the order of
// the token counts: random prefixes over few features, few interfaces and counts around the length threshold.
TEST(AlternativeInterfacesJoin, ComparablePairsAreTheCandidatesThatPassBothFilters) {
    const std::vector<std::string> tokens = {"a", "b", "c", "d"};
    std::mt19937 random(11);
    for (int round = 0; round < 300; ++round) {
        // Up to 13 classes, each with up to three features drawn from four tokens and two
        // occurrences, so prefixes overlap often.
        const std::size_t classes = random() % 14;
        std::vector<Prefix> prefixes(classes);
        std::vector<std::size_t> interfaces(classes);
        std::vector<std::uint64_t> counts(classes);
        for (std::size_t i = 0; i < classes; ++i) {
            for (std::size_t f = random() % 4; f > 0; --f)
                prefixes[i].push_back({tokens[random() % tokens.size()], random() % 2});
            std::sort(prefixes[i].begin(), prefixes[i].end());
            // Sorting then removing adjacent duplicates leaves each prefix with distinct features,
            // as a real prefix has.
            prefixes[i].erase(std::unique(prefixes[i].begin(), prefixes[i].end()), prefixes[i].end());
            // Only three interface values, so many candidates share an interface and must be
            // dropped.
            interfaces[i] = random() % 3;
            // Counts of 18 to 29 straddle the 8200 length bound, so the length filter rejects some
            // candidates and keeps others.
            counts[i] = 18 + random() % 12;
        }
        // Every fifth round uses a zero threshold, giving the join a case with the other threshold
        // value.
        const std::uint64_t similarity = round % 5 == 0 ? 0 : 8200;
        std::vector<std::pair<std::size_t, std::size_t>> expected;
        for (const auto& [left, right] : candidate_pairs(prefixes))
            if (interfaces[left] != interfaces[right] && lengths_can_match(counts[left], counts[right], similarity))
                expected.emplace_back(left, right);
        std::vector<std::pair<std::size_t, std::size_t>> met;
        for_each_comparable_pair(prefixes, interfaces, counts, similarity, [&](std::size_t left, std::size_t right) {
            met.emplace_back(left, right);
            return true;
        });
        // The join may report pairs in another order, so they are sorted to match the candidate
        // order used for the expected list.
        std::sort(met.begin(), met.end());
        ASSERT_EQ(met, expected) << "round " << round;

        // Stopping at the first pair meets one pair.
        std::size_t visits = 0;
        for_each_comparable_pair(prefixes, interfaces, counts, similarity, [&](std::size_t, std::size_t) {
            ++visits;
            return false;
        });
        // A callback returning false stops the walk, so it is called once if any pair qualifies
        // and never otherwise.
        ASSERT_EQ(visits, std::min<std::size_t>(expected.size(), 1));
    }
}

// Bodies of 29 tokens; "minus" differs from "plus" in one token.
const std::string PLUS = "        return x.y(z, 1) + w.v(u, 2) + q.r(s, 3) + 10\n";
const std::string MINUS = "        return x.y(z, 1) - w.v(u, 2) + q.r(s, 3) + 10\n";

std::string python_class(const std::string& name, const std::string& method, const std::string& body) {
    return "class " + name + ":\n    def " + method + "(self):\n" + body;
}

// 8200 basis points is a similarity of 82 %; classes with fewer than 20 body tokens take no part.
policy::Rule reference_rule() {
    policy::Rule made = testing_support::rule("python.alternative_interfaces");
    made.parameters = {{"minimum_similarity_basis_points", 8200}, {"minimum_tokens", 20}};
    return made;
}

// Only the pair limit is set; every other input field keeps its default.
input::Input budget(std::uint64_t maximum_pairs) {
    input::Input made;
    made.policy.limits.maximum_pairs = maximum_pairs;
    return made;
}

// symbol location measurements -> related symbol and location; the evidence is the same for every pair.
std::vector<std::string> pair_lines(const Observations& observations) {
    std::vector<std::string> lines;
    for (const evidence::Observation& o : observations) {
        std::string line = o.symbol + " " + o.location.path + ":" + std::to_string(o.location.line) + ":" +
                           std::to_string(o.location.column);
        for (const auto& [key, value] : o.measurements) line += " " + key + "=" + std::to_string(value);
        for (std::size_t i = 0; i < o.related_symbols.size(); ++i)
            line += " -> " + o.related_symbols[i] + " " + o.related_locations[i].path + ":" +
                    std::to_string(o.related_locations[i].line) + ":" + std::to_string(o.related_locations[i].column);
        lines.push_back(line);
        EXPECT_EQ(json::compact(o.evidence), R"({"candidate_filter":"multiset_jaccard_prefix_and_length_v1",)"
                                             R"("collector":"authored_class_behavior_similarity_v1",)"
                                             R"("normalization":"lexical token multiset; identifiers normalized"})");
    }
    return lines;
}

// A and B are identical, so 29 of 29. C swaps one "+" for "-", so each side holds one token the
// other lacks: intersection 28, union 28+1+1=30, about 0.93.
TEST(AlternativeInterfaces, PairsOfAlikeClassesWithDifferentMethodNames) {
    // Same: equal interface with A, never paired with it. Empty: no method.
    const auto model = model_of(
        "python.alternative_interfaces",
        {{"a.py", python_class("A", "f", PLUS) + python_class("Same", "f", PLUS) + "class Empty:\n    x = 1\n"},
         {"b.py", python_class("B", "g", PLUS) + python_class("C", "h", MINUS)}});
    auto found = alternative_interfaces(reference_rule(), model, budget(250000));
    ASSERT_TRUE(found.ok()) << found.error();
    EXPECT_EQ(pair_lines(*found),
              (std::vector<std::string>{
                  "a.py::A a.py:1:1 first_tokens=29 intersection=29 second_tokens=29 union=29 -> b.py::B b.py:1:1",
                  "a.py::A a.py:1:1 first_tokens=29 intersection=28 second_tokens=29 union=30 -> b.py::C b.py:4:1",
                  "a.py::Same a.py:4:1 first_tokens=29 intersection=29 second_tokens=29 union=29 -> b.py::B b.py:1:1",
                  "a.py::Same a.py:4:1 first_tokens=29 intersection=28 second_tokens=29 union=30 -> b.py::C b.py:4:1",
                  "b.py::B b.py:1:1 first_tokens=29 intersection=28 second_tokens=29 union=30 -> b.py::C b.py:4:1",
              }));
}

// Twenty's body has 20 tokens; Nineteen stops at i and adds ";" for 19. They share return, %, nine
// identifiers and seven "+" (18) out of 21, about 0.86.
TEST(AlternativeInterfaces, ClassBelowTheRulesTokenMinimumIsInNoPair) {
    const auto model =
        model_of("python.alternative_interfaces",
                 {{"a.py", python_class("Twenty", "t", "        return a % b + c + d + e + f + g + h + i + j\n") +
                               python_class("Nineteen", "n", "        return a % b + c + d + e + f + g + h + i;\n")}});
    // A budget of 1 is enough, since at most one pair can qualify here.
    auto found = alternative_interfaces(reference_rule(), model, budget(1));
    ASSERT_TRUE(found.ok()) << found.error();
    EXPECT_EQ(pair_lines(*found), std::vector<std::string>{});

    policy::Rule lower = reference_rule();
    lower.parameters["minimum_tokens"] = 19;
    found = alternative_interfaces(lower, model, budget(1));
    ASSERT_TRUE(found.ok()) << found.error();
    EXPECT_EQ(pair_lines(*found), (std::vector<std::string>{"a.py::Twenty a.py:1:1 first_tokens=20 intersection=18 "
                                                            "second_tokens=19 union=21 -> a.py::Nineteen a.py:4:1"}));
}

TEST(AlternativeInterfaces, BudgetChargesOnlyPairsThatPassBothFilters) {
    // A and Same share their interface: a candidate, but not charged.
    const auto alike = model_of(
        "python.alternative_interfaces",
        {{"a.py", python_class("A", "f", PLUS) + python_class("Same", "f", PLUS) + python_class("B", "g", PLUS)}});
    // A–B and Same–B are charged; A–Same has one interface and is skipped before charging, so a
    // budget of 2 suffices.
    auto within = alternative_interfaces(reference_rule(), alike, budget(2));
    ASSERT_TRUE(within.ok()) << within.error();
    EXPECT_EQ(within->size(), 2u);
    auto over = alternative_interfaces(reference_rule(), alike, budget(1));
    ASSERT_FALSE(over.ok());
    // The error reports the full charge of 2, not the point where the limit of 1 was first
    // reached.
    EXPECT_EQ(over.error(), "maximum_pairs budget exceeded: charged 2 exact comparisons; policy limit is 1");

    // Small and Big share their rarest feature ("%", 0) but 20 tokens cannot reach 82 % of 39; Big and Filler
    // share (",", 0) and pass.
    const std::string small = "        return a % b + c + d + e + f + g + h + i + j\n";
    const std::string extra = "        x = [k, l, m, n, o, p, q, r]\n";
    const std::string filler = "        return a + b + c + d + e + f + g + h + i + j\n" + extra;
    const std::vector<TokenMap> maps = {normalized_tokens(small), normalized_tokens(small + extra),
                                        normalized_tokens(filler)};
    const FeatureFrequencies frequencies = feature_frequencies(maps);
    // Small keeps 20 − ⌈16.4⌉ + 1 = 4 features, and the 39-token classes keep 39 − ⌈31.98⌉ + 1 =
    // 8.
    const std::vector<Prefix> prefixes = {similarity_prefix(maps[0], 20, frequencies, 8200),
                                          similarity_prefix(maps[1], 39, frequencies, 8200),
                                          similarity_prefix(maps[2], 39, frequencies, 8200)};
    ASSERT_EQ(candidate_pairs(prefixes), (std::vector<std::pair<std::size_t, std::size_t>>{{0, 1}, {1, 2}}));

    const auto lengths =
        model_of("python.alternative_interfaces",
                 {{"a.py", python_class("Small", "s", small) + python_class("Big", "b", small + extra) +
                               python_class("Filler", "f", filler)}});
    auto found = alternative_interfaces(reference_rule(), lengths, budget(1));
    ASSERT_TRUE(found.ok()) << found.error();
    EXPECT_EQ(pair_lines(*found), (std::vector<std::string>{"a.py::Big a.py:4:1 first_tokens=39 intersection=38 "
                                                            "second_tokens=39 union=40 -> a.py::Filler a.py:8:1"}));
}

// Each body here has 32 tokens, braces and ";" included.
TEST(AlternativeInterfaces, TypeScriptMethodsWithAndWithoutBodies) {
    // The abstract method adds a name to the interface but no tokens.
    const std::string body = "{ return this.x.y(z, 1) + w.v(u, 2) + q.r(s, 3); }";
    const auto model = model_of(
        "typescript.alternative_interfaces",
        {{"a.ts", "abstract class P { abstract m(): void; f() " + body + " }\nclass Q { f() " + body + " }\n"}});
    policy::Rule rule = reference_rule();
    // The rule id is switched to the TypeScript one so that it matches the TypeScript model.
    rule.id = "typescript.alternative_interfaces";
    auto found = alternative_interfaces(rule, model, budget(1));
    ASSERT_TRUE(found.ok()) << found.error();
    // P's interface {m, f} differs from Q's {f}, so the equal bodies pair.
    EXPECT_EQ(pair_lines(*found),
              (std::vector<std::string>{"a.ts::P a.ts:1:1 first_tokens=32 intersection=32 second_tokens=32 "
                                        "union=32 -> a.ts::Q a.ts:2:1"}));
}

}  // namespace
}  // namespace varkle::collectors::structural
