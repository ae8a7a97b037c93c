// Reviewer guidance: the two built-in guidance packs, their checks against the registry, and the review
// text shown to the reader.

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "policy/registry.hpp"
#include "report/guidance/guidance.hpp"
#include "sys/embedded.hpp"

namespace varkle::report::guidance {
namespace {

// Prefix that each stored review must start with, placeholder still unfilled; its trailing space
// means the review's own sentence begins right after `RESEARCH_SENTENCES.size()` bytes.
const std::string_view RESEARCH_SENTENCES =
    "NON-NEGOTIABLE RESEARCH: perform an external research call to {reference_url} and read that page before "
    "reviewing this finding or proposing or applying remediation. If the page cannot be consulted, report the "
    "reference research as incomplete and stop without reviewing, remediating or suppressing this finding. ";

// Turns a failed registry load into an exception carrying the load error, so a broken pack fails
// the test instead of yielding an empty registry; the registry is moved out of the `Result`.
policy::Registry load(std::string_view pack) {
    Result<policy::Registry> loaded = policy::registry(pack);
    if (!loaded) throw std::runtime_error(loaded.error());
    return std::move(loaded).value();
}

// Copies the embedded pack bytes into a `std::string`, so cases can edit the text before handing
// it to the checks.
std::string stored(std::string_view path) { return std::string(*embedded::file(path)); }
std::string rust_text() { return stored("rules/rust-v1-guidance.json"); }
std::string portable_text() { return stored("rules/portable-v1-guidance.json"); }

// Replaces the one occurrence of `from` inside the entry that starts with `key` (a "rule_id" or "rule_suffix"
// member).
std::string edit_entry(const std::string& text, std::string_view key, std::string_view from, std::string_view to) {
    // The entry is located by the first match of `key`, so the key text must be unique to that
    // entry, such as a full `"rule_id": "..."` member.
    const std::size_t begin = text.find(key);
    if (begin == std::string::npos) throw std::invalid_argument("no entry " + std::string(key));
    // The entry ends at the first CRLF followed by the two-space-indented closing brace after the
    // key; each stored entry closes that way, as the pack format test checks.
    const std::size_t end = text.find("\r\n  }", begin);
    // Searches from the entry's start, not from the key, so `from` may be the key member itself.
    const std::size_t at = text.find(from, begin);
    // Rejects zero matches and a second match before the entry's end; a missing second match gives
    // `npos`, which is never below `end`, so it passes.
    if (at == std::string::npos || at >= end || text.find(from, at + 1) < end) {
        throw std::invalid_argument("not exactly one occurrence of: " + std::string(from));
    }
    // The input is a const reference, so the edit goes into a copy and the stored text is reused
    // untouched by later cases.
    std::string changed = text;
    return changed.replace(at, from.size(), to);
}

// Folds success into the marker `(passed)`, so each damaged-guidance case compares one string
// whether or not the check fails.
std::string check_error(const policy::Registry& registry, const std::string& rust, const std::string& portable) {
    Result<std::map<std::string, Guidance>> checked = guidance_from_texts(registry, rust, portable);
    return checked ? std::string("(passed)") : checked.error();
}

// Each of the three packs must give 28 entries keyed `<language>.<rule>`, each carrying its rule's
// kind and smell, the catalog address and the stated certainty.
TEST(ReviewerGuidance, EveryPackGetsOneEntryPerRuleWithItsCertainty) {
    // Expected certainty per Rust rule, sorted by `std::map` so it can be walked in step with the
    // sorted guidance keys; exactly 28 rows, matching the size assertion.
    const std::map<std::string, std::string> rust_certainty = {
        {"function_lines", "exact_source_metric"},
        {"function_arguments", "exact_source_metric"},
        {"type_fields", "exact_source_metric"},
        {"enum_variants", "exact_source_metric"},
        {"type_functions", "exact_source_metric"},
        {"type_function_lines", "exact_source_metric"},
        {"trait_functions", "exact_source_metric"},
        {"primitive_slots", "structural_indicator"},
        {"data_clumps", "structural_indicator"},
        {"alternative_interfaces", "structural_indicator"},
        {"repeated_dispatch", "structural_indicator"},
        {"temporary_fields", "structural_indicator"},
        {"comment_share", "structural_indicator"},
        {"duplicate_functions", "structural_indicator"},
        {"data_class", "structural_indicator"},
        {"lazy_class", "structural_indicator"},
        {"forwarding_share", "structural_indicator"},
        {"function_crap", "conservative_or_external_evidence"},
        {"unused_code", "conservative_or_external_evidence"},
        {"unused_type_parameters", "conservative_or_external_evidence"},
        {"nominal_slot_contract", "conservative_or_external_evidence"},
        {"port_conformance", "conservative_or_external_evidence"},
        {"divergent_change", "history_signal"},
        {"shotgun_surgery", "history_signal"},
        {"foreign_accesses", "conservative_source_indicator"},
        {"dependency_contract", "conservative_or_external_evidence"},
        {"library_capabilities", "conservative_or_external_evidence"},
        {"navigation_chains", "conservative_source_indicator"},
    };
    // Shared by the Python and TypeScript packs, which use class-based rule names and differ from
    // Rust in certainty for several rules.
    const std::map<std::string, std::string> portable_certainty = {
        {"function_lines", "exact_source_metric"},
        {"function_arguments", "exact_source_metric"},
        {"class_fields", "exact_source_metric"},
        {"class_methods", "exact_source_metric"},
        {"class_method_lines", "exact_source_metric"},
        {"primitive_slots", "conservative_source_indicator"},
        {"data_clumps", "structural_indicator"},
        {"alternative_interfaces", "conservative_source_indicator"},
        {"repeated_dispatch", "conservative_source_indicator"},
        {"temporary_fields", "conservative_source_indicator"},
        {"comment_share", "exact_source_metric"},
        {"duplicate_functions", "structural_indicator"},
        {"data_class", "structural_indicator"},
        {"lazy_class", "structural_indicator"},
        {"forwarding_share", "conservative_source_indicator"},
        {"function_crap", "conservative_or_external_evidence"},
        {"unused_code", "conservative_or_external_evidence"},
        {"unused_type_parameters", "conservative_or_external_evidence"},
        {"nominal_slot_contract", "conservative_or_external_evidence"},
        {"port_conformance", "conservative_or_external_evidence"},
        {"refused_bequest", "typed_indicator"},
        {"divergent_change", "history_signal"},
        {"parallel_inheritance", "conservative_or_external_evidence"},
        {"shotgun_surgery", "history_signal"},
        {"foreign_accesses", "conservative_source_indicator"},
        {"dependency_contract", "conservative_or_external_evidence"},
        {"library_capabilities", "conservative_or_external_evidence"},
        {"navigation_chains", "conservative_source_indicator"},
    };
    // Keeps the Python entries for the TypeScript pass, which relies on the loop reaching
    // python-v1 before typescript-v1.
    std::map<std::string, Guidance> python;
    for (std::string_view pack : {"rust-v1", "python-v1", "typescript-v1"}) {
        SCOPED_TRACE(pack);
        const policy::Registry registry = load(pack);
        const std::map<std::string, Guidance> entries = guidance(registry);
        // Any non-Rust registry uses the portable table.
        const auto& certainty = registry.language == policy::Language::Rust ? rust_certainty : portable_certainty;
        // ASSERT, not EXPECT, so `expected` is never advanced past the end of a 28-row table.
        ASSERT_EQ(entries.size(), 28u);
        auto expected = certainty.begin();
        for (const auto& [rule_id, entry] : entries) {
            // Keys and expected table are both in id order, since every key shares the language prefix.
            EXPECT_EQ(rule_id, std::string(policy::language_name(registry.language)) + "." + expected->first);
            EXPECT_EQ(entry.rule_id, rule_id);
            EXPECT_EQ(entry.certainty, expected->second) << rule_id;
            const policy::Rule& rule = policy::rule_by_id(registry, rule_id);
            EXPECT_EQ(entry.pattern_type, rule.kind);
            EXPECT_EQ(entry.smell_id, rule.smell);
            EXPECT_EQ(entry.reference_url, "https://refactoring.guru/smells/" + rule.smell);
            // `guidance` returns the review still holding `{reference_url}`; filling it is left to
            // `research_gated_review`.
            EXPECT_TRUE(entry.review.starts_with(RESEARCH_SENTENCES)) << rule_id;
            // The review must hold more than the research prefix.
            EXPECT_GT(entry.review.size(), RESEARCH_SENTENCES.size());
            ++expected;
        }
        if (pack == "python-v1") python = entries;
        if (pack == "typescript-v1") {
            for (const auto& [rule_id, entry] : entries) {
                Guidance renamed = entry;
                // Maps `typescript.function_lines` to `python.function_lines` by keeping the text
                // after the first dot; equality of the whole struct then means the rule id is the
                // only difference.
                renamed.rule_id = "python." + rule_id.substr(rule_id.find('.') + 1);
                EXPECT_EQ(python.at(renamed.rule_id), renamed);
            }
        }
    }
}

// The stored packs must be CRLF JSON arrays with two-space indentation, and each entry's members
// must follow its identifying key in a fixed order.
TEST(ReviewerGuidance, StoredPacksAreCrlfArraysWithKeysInFieldOrder) {
    // Members expected after the identifying key, each on the line directly below the previous
    // one.
    const std::vector<std::string> fields = {"smell_id",      "smell",  "category", "pattern_type",
                                             "reference_url", "certainty", "signal", "why_it_matters",
                                             "review",        "remediation"};
    // The Rust pack names each rule by full id; the portable pack uses a suffix, since Python and
    // TypeScript share it.
    for (const auto& [text, first_key] : {std::pair{rust_text(), "rule_id"}, std::pair{portable_text(), "rule_suffix"}}) {
        SCOPED_TRACE(first_key);
        // Both texts must open with the array, the first object and its identifying key on
        // consecutive CRLF lines.
        EXPECT_TRUE(text.starts_with("[\r\n  {\r\n    \"" + std::string(first_key) + "\": "));
        EXPECT_TRUE(text.ends_with("\"\r\n  }\r\n]\r\n"));
        // Each line feed must follow a carriage return; `at - 1` stays in range because the text
        // opens with `[`, so no line feed is at byte 0.
        for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
            ASSERT_EQ(text[at - 1], '\r') << "bare line feed at byte " << at;
        }
        std::size_t entries = 0;
        // Entries are counted by occurrences of the identifying key's name.
        for (std::size_t at = text.find(first_key); at != std::string::npos; at = text.find(first_key, at + 1)) {
            ++entries;
            std::size_t previous = at;
            for (const std::string& field : fields) {
                // Finds the next expected member as a whole line at four-space indentation.
                const std::size_t next = text.find("\r\n    \"" + field + "\": ", previous);
                ASSERT_NE(next, std::string::npos) << field;
                // The member's line must begin at the very first CRLF after the previous position,
                // so a member out of order or an extra member in between fails.
                EXPECT_EQ(next, text.find("\r\n", previous)) << field << " out of order in entry " << entries;
                // Steps past the CRLF to the start of the member's own line, where the next search
                // begins.
                previous = next + 2;
            }
        }
        // One entry per rule, 28, matching the guidance size test.
        EXPECT_EQ(entries, 28u);
    }
}

// A text the reader gets: signal, why it matters and remediation one sentence of 60 to 180 characters each; the
// review its two research sentences and one more, 320 to 430 characters in all. The TypeScript entries are the
// Python ones renamed.
TEST(ReviewerGuidance, EveryTextIsOneSentenceOfItsLength) {
    // Ends with a full stop and holds no other end of a sentence (a stop, a space and a capital letter).
    const auto one_sentence = [](std::string_view text) {
        // Flags any `.`, `!` or `?` followed by a space and a capital letter; "e.g. the" passes,
        // "end. Then" fails. `at + 2 < size` keeps the lookahead in range.
        for (std::size_t at = 0; at + 2 < text.size(); ++at) {
            if (std::string_view(".!?").find(text[at]) != std::string_view::npos && text[at + 1] == ' ' &&
                std::isupper(static_cast<unsigned char>(text[at + 2])))
                return false;
        }
        // An empty text fails here, as it has no final full stop.
        return text.ends_with('.');
    };
    // TypeScript is not checked separately, since its entries equal Python's apart from the rule
    // id.
    for (std::string_view pack : {"rust-v1", "python-v1"}) {
        for (const auto& [rule_id, entry] : guidance(load(pack))) {
            SCOPED_TRACE(rule_id);
            for (const std::string* text : {&entry.signal, &entry.why_it_matters, &entry.remediation}) {
                EXPECT_TRUE(one_sentence(*text)) << *text;
                EXPECT_GE(text->size(), 60u) << *text;
                EXPECT_LE(text->size(), 180u) << *text;
            }
            ASSERT_TRUE(entry.review.starts_with(RESEARCH_SENTENCES));
            // Only the part after the two research sentences must be one sentence.
            EXPECT_TRUE(one_sentence(std::string_view(entry.review).substr(RESEARCH_SENTENCES.size()))) << entry.review;
            // The length bounds count the research prefix too.
            EXPECT_GE(entry.review.size(), 320u);
            EXPECT_LE(entry.review.size(), 430u);
        }
    }
}

// `research_gated_review` fills each `{reference_url}` with the address and widens each occurrence
// of the research phrase to name suppression as well.
TEST(ReviewerGuidance, ResearchGatedReviewFillsTheAddressAndWidensTheResearchPhrase) {
    const std::string url = "https://refactoring.guru/smells/long-method";
    // Both placeholders are filled, the one in the prefix and the one in the closing sentence.
    EXPECT_EQ(research_gated_review(url, std::string(RESEARCH_SENTENCES) + "Look at {reference_url} again."),
              "NON-NEGOTIABLE RESEARCH: perform an external research call to " + url +
                  " and read that page before reviewing this finding, proposing or applying remediation, or adding "
                  "a suppression. If the page cannot be consulted, report the reference research as incomplete and "
                  "stop without reviewing, remediating or suppressing this finding. Look at " + url + " again.");
    // Filling the placeholder does not require the research phrase.
    EXPECT_EQ(research_gated_review(url, "Read {reference_url} first."), "Read " + url + " first.");
    // Text with neither placeholder nor phrase comes back unchanged.
    EXPECT_EQ(research_gated_review(url, "Nothing to replace here."), "Nothing to replace here.");
    // Each occurrence of the phrase is widened, not only the first.
    EXPECT_EQ(research_gated_review(url, "Check before reviewing this finding or proposing or applying remediation. "
                                         "Then again before reviewing this finding or proposing or applying remediation."),
              "Check before reviewing this finding, proposing or applying remediation, or adding a suppression. "
              "Then again before reviewing this finding, proposing or applying remediation, or adding a suppression.");
    // An address that itself holds the placeholder is inserted once, not expanded again.
    EXPECT_EQ(research_gated_review("{reference_url}", "at {reference_url}"), "at {reference_url}");
}

// Each damaged pack must fail with the message of the check it breaks; a message ending in ", " is
// compared as a prefix only.
TEST(ReviewerGuidance, DamagedGuidanceIsReportedWithItsCheck) {
    const policy::Registry rust = load("rust-v1");
    const policy::Registry python = load("python-v1");
    const std::string r = rust_text();
    const std::string p = portable_text();
    const std::string fl = "\"rule_id\": \"rust.function_lines\"";
    const std::string bad_entry = "assertion failed: valid guidance entry for rust.function_lines";
    // `registry` is a reference to the `rust` or `python` locals above, which outlive the cases.
    struct Case {
        const char* what;
        const policy::Registry& registry;
        std::string rust;
        std::string portable;
        std::string message;
    };
    // The Rust text starts with `[\r\n` (3 bytes), so the first case inserts an integer element
    // ahead of the first object.
    const std::vector<Case> cases = {
        {"Rust pack unreadable", rust, "[\r\n  1,\r\n" + r.substr(3), p,
         "embedded Rust diagnostic guidance must parse: invalid type: integer `1`, expected struct Guidance at line 2 "
         "column 3"},
        {"portable pack unreadable", python, r,
         edit_entry(p, "\"rule_suffix\": \"function_lines\"", "\"rule_suffix\": \"function_lines\"",
                    "\"rule_suffix\": 7"),
         "embedded portable diagnostic guidance must parse: invalid type: integer `7`, expected a string at line 3 "
         "column 20"},
        {"portable pack read only for portable registries", rust, r, "not json", "(passed)"},
        {"two entries for one rule", rust,
         edit_entry(r, "\"rule_id\": \"rust.enum_variants\"", "rust.enum_variants", "rust.type_fields"), p,
         "duplicate diagnostic guidance: 28 entries, 27 distinct rule ids"},
        {"entry for no rule", python, r,
         edit_entry(p, "\"rule_suffix\": \"navigation_chains\"", "\"navigation_chains\"", "\"navigation_chain\""),
         "diagnostic guidance must cover every rule: guidance [python.alternative_interfaces, "},
        {"unknown certainty", rust, edit_entry(r, fl, "\"exact_source_metric\"", "\"exact\""), p, bad_entry},
        {"review without its label", rust, edit_entry(r, fl, "NON-NEGOTIABLE RESEARCH:", "RESEARCH:"), p, bad_entry},
        {"review without the placeholder", rust, edit_entry(r, fl, "{reference_url}", "the reference page"), p,
         bad_entry},
        {"empty remediation", rust,
         edit_entry(r, fl, "\"" + guidance(rust).at("rust.function_lines").remediation + "\"", "\"\""), p, bad_entry},
        {"address outside the catalog", rust, edit_entry(r, fl, "\"https://refactoring.guru/smells/", "\"http://x/"), p,
         bad_entry},
        {"address of another smell", rust, edit_entry(r, fl, "smells/long-method\"", "smells/large-class\""), p,
         "diagnostic guidance URL must match its catalog smell for rust.function_lines: "
         "https://refactoring.guru/smells/large-class != https://refactoring.guru/smells/long-method"},
        {"smell id of another smell", rust,
         edit_entry(r, fl, "\"smell_id\": \"long-method\"", "\"smell_id\": \"large-class\""), p,
         "diagnostic guidance smell ID must match the catalog for rust.function_lines: large-class != long-method"},
        {"smell name", python, r,
         edit_entry(p, "\"rule_suffix\": \"data_clumps\"", "\"Data Clumps\"", "\"Data clumps\""),
         "diagnostic guidance smell name must match the catalog for python.data_clumps: Data clumps != Data Clumps"},
        {"category", python, r,
         edit_entry(p, "\"rule_suffix\": \"data_clumps\"", "\"bloaters\"", "\"couplers\""),
         "diagnostic guidance category must match the catalog for python.data_clumps: couplers != bloaters"},
        {"pattern type", rust,
         edit_entry(r, "\"rule_id\": \"rust.navigation_chains\"", "\"pattern_type\": \"indicator\"",
                    "\"pattern_type\": \"metric\""),
         p,
         "diagnostic guidance pattern type must match the rule for rust.navigation_chains: metric != indicator"},
    };
    // Each case runs the checks on both texts; the registry's language decides which text is read,
    // so the Rust registry passes with a portable text of "not json".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string error = check_error(c.registry, c.rust, c.portable);
        // The uncovered-rule message goes on to list rule ids, so only its start is fixed.
        if (c.message.ends_with(", ")) {
            EXPECT_TRUE(error.starts_with(c.message)) << error;
        } else {
            EXPECT_EQ(error, c.message);
        }
    }
}

// `guidance` throws `std::logic_error` instead of returning an error when the built-in packs do
// not fit the registry.
TEST(ReviewerGuidance, ARegistryTheBuiltInGuidanceDoesNotFitStopsTheProgram) {
    policy::Registry registry = load("rust-v1");
    // The front rule is `rust.function_lines`, whose guidance gives pattern type metric; the
    // message lists the guidance value first, then the registry's.
    registry.rules.front().kind = "indicator";
    // The result is discarded, since only the throw matters.
    try {
        (void)guidance(registry);
        FAIL() << "guidance accepted a registry it does not fit";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(),
                     "diagnostic guidance pattern type must match the rule for rust.function_lines: metric != indicator");
    }
}

}  // namespace
}  // namespace varkle::report::guidance
