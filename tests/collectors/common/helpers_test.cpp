/*
 * Checks the small helpers the collectors share: primitive-type matching per language,
 * offset-to-location conversion, identifier and word splitting, observation building,
 * order-keeping parallel collection, and the table of collector names and their evaluator keys.
 * Most tests drive a table of inputs through one helper and compare each result exactly.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "collectors/common/collector_names.hpp"
#include "collectors/common/location_at.hpp"
#include "collectors/common/observation.hpp"
#include "collectors/common/observe_each.hpp"
#include "collectors/common/primitive_type.hpp"
#include "collectors/common/simple_names.hpp"
#include "collectors/common/word_runs.hpp"
#include "evidence/evidence_fixture.hpp"
#include "evidence_evaluators/evaluate.hpp"
#include "json/writer.hpp"
#include "parallel/ordered_map.hpp"
#include "sys/internal_error.hpp"

namespace varkle::collectors::common {
namespace {

TEST(PrimitiveType, NormalisedTextAgainstTheLanguageSet) {
    struct Case {
        const char* language;
        std::string type;
        bool primitive;
    };
    const Case cases[] = {
        {"rust", " i32 ", true},
        {"rust", "i 32", true},                // inner spaces are deleted
        {"rust", "\u00a0String\u2028", true},  // Unicode white space at the ends is trimmed
        {"rust", "i\t32", false},              // other inner white space stays
        {"rust", "Option<i32>", false},
        {"rust", "&str", false},
        {"rust", "Vec<u8>", false},
        {"python", "int | None", false},
        {"python", "int", true},
        {"python", "string", false},
        {"python", "Str", false},
        {"typescript", "string", true},
        {"typescript", " bigint", true},
        {"java", "int", false},
        {"", "str", false},
        {"Rust", "i32", false},
    };
    // The language name must match exactly: "Rust" and "" are not languages here.
    for (const Case& c : cases)
        EXPECT_EQ(primitive_type(c.language, c.type), c.primitive) << c.language << " " << c.type;
}

TEST(LocationAt, LinesByLineFeedsColumnsInCharacters) {
    // Bytes: a 0, b 1, CR 2, LF 3, c 4, é 5 to 6, space 7, x 8, LF 9; the text is 10 bytes long.
    const std::string text = "ab\r\ncé x\n";
    struct Case {
        std::size_t offset;
        std::uint64_t line;
        std::uint64_t column;
    };
    const Case cases[] = {
        {0, 1, 1},  {2, 1, 3},  // the carriage return ends line 1
        {3, 1, 4},              // the line feed itself
        {4, 2, 1},              // first character after CRLF
        {7, 2, 3},              // the space after the two-byte é
        {8, 2, 4},              // 4 bytes past the line start, 3 characters
        {10, 3, 1},             // end of text after the final line feed
    };
    for (const Case& c : cases)
        EXPECT_EQ(location_at("p.py", text, c.offset), (report::Location{"p.py", c.line, c.column})) << c.offset;
}

TEST(SimpleNames, AsciiIdentifierRunsInOrder) {
    using Names = std::vector<std::string>;
    EXPECT_EQ(simple_names("Vec<HashMap<String, u8>>"), (Names{"Vec", "HashMap", "String", "u8"}));
    // A run cannot begin with a digit: leading digits are skipped, as "9lives" and "2c" show.
    EXPECT_EQ(simple_names("9lives"), (Names{"lives"}));
    // The non-ASCII ï splits the word into two ASCII runs.
    EXPECT_EQ(simple_names("naïve"), (Names{"na", "ve"}));
    EXPECT_EQ(simple_names("_a1.__b 2c"), (Names{"_a1", "__b", "c"}));
    EXPECT_EQ(simple_names(""), Names{});
}

TEST(Observation, NoRelatedItemsAndKeysInByteOrder) {
    json::Value evidence = json::Value::object();
    evidence.set("collector", "x_v1");
    // The measurements are given out of key order.
    evidence::Observation made = observation("s", {"a.py", 2, 3}, {{"union", 4}, {"first_tokens", 1}}, evidence);
    EXPECT_EQ(made.symbol, "s");
    EXPECT_EQ(made.location, (report::Location{"a.py", 2, 3}));
    EXPECT_TRUE(made.related_symbols.empty());
    EXPECT_TRUE(made.related_locations.empty());
    // The measurements come back ordered by key, first_tokens before union.
    EXPECT_EQ(made.measurements, (evidence_evaluators::Measurements{{"first_tokens", 1}, {"union", 4}}));
    EXPECT_EQ(json::compact(made.evidence), R"({"collector":"x_v1"})");
}

// Each collector fills exactly the keys its rule's evaluator requires, and names itself with a version.
TEST(ObserveEach, ItemOrderWithGapsAfterWhatIsAlreadyThere) {
    // Observations are built in place on every core and closed up over the items that made none.
    for (std::size_t threads : {std::size_t{1}, std::size_t{0}}) {
        // Runs once with a limit of one thread and once with 0, and the result must be the same.
        parallel::set_thread_limit(threads);
        // The vector already holds one observation, which observe_each must keep ahead of the new
        // ones.
        Observations made(1);
        made[0].symbol = "before";
        observe_each(
            parallel::Positions{3000},
            [](std::size_t i) -> std::optional<evidence::Observation> {
                // Keeps indices 3, 10, …, 2997: (2997 - 3) / 7 + 1 = 429 observations.
                if (i % 7 != 3) return std::nullopt;
                evidence::Observation found;
                found.symbol = std::to_string(i);
                return found;
            },
            made);
        ASSERT_EQ(made.size(), 1u + 429u);
        EXPECT_EQ(made[0].symbol, "before");
        // The k-th appended observation came from index 7(k - 1) + 3, so order follows the index
        // and not completion.
        for (std::size_t k = 1; k < made.size(); ++k) EXPECT_EQ(made[k].symbol, std::to_string(7 * (k - 1) + 3));
        // The form that returns a new vector gives an empty one when no item yields an
        // observation.
        EXPECT_TRUE(observe_each(parallel::Positions{5}, [](std::size_t) {
                        return std::optional<evidence::Observation>();
                    }).empty());
    }
    // Leaves the thread limit at 0 for the tests that follow.
    parallel::set_thread_limit(0);
}

TEST(WordRuns, MaximalRunsOfUnicodeWordCharacters) {
    // ASCII pieces are cut by hand and the others searched: either way the runs of the word expression.
    std::vector<std::string> runs;
    auto visited =
        for_each_word_run("a_1 b.c(é9 xé) \xFF z-\xC3\xA9", [&](std::string_view run) { runs.emplace_back(run); });
    // The invalid byte does not make the walk fail.
    ASSERT_TRUE(visited.ok());
    EXPECT_EQ(runs, (std::vector<std::string>{"a_1", "b", "c", "é9", "xé", "z", "é"}));
}

TEST(CollectorNames, KeysAreTheEvaluatorsKeys) {
    evidence_test::Scan scan = evidence_test::python_scan();
    for (const CollectorName& row : collector_names()) {
        // Every collector name ends with a version suffix.
        EXPECT_TRUE(row.name.ends_with("_v1")) << row.name;
        evidence_evaluators::Measurements measurements;
        for (std::string_view key : row.keys()) measurements.emplace(std::string(key), 1);
        // Builds the Python rule id from the kind's suffix, so each row's keys are checked against
        // that rule's evaluator.
        std::string id = "python." + std::string(rule_runtime::suffix(row.kind));
        auto evaluated = evidence_evaluators::evaluate(id, measurements, scan.input.policy);
        EXPECT_TRUE(evaluated.ok()) << row.name << ": " << evaluated.error();
    }
    using rule_runtime::RuleKind;
    // Library capabilities has a different collector for Rust than for Python, while divergent
    // change uses one git collector name.
    EXPECT_EQ(collector_name(RuleKind::LibraryCapabilities, "rust").name, "rust_extension_trait_workaround_v1");
    EXPECT_EQ(collector_name(RuleKind::LibraryCapabilities, "python").name, "authored_library_extension_workaround_v1");
    EXPECT_EQ(collector_name(RuleKind::DivergentChange, "typescript").name, "git_cochange_responsibilities_v1");
    // Rust has no collector name for navigation chains, and asking for one throws.
    EXPECT_THROW(collector_name(RuleKind::NavigationChains, "rust"), InternalError);
}

}  // namespace
}  // namespace varkle::collectors::common
