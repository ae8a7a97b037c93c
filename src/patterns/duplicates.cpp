/*
 * Finds pairs of function bodies with similar normalised token lists and reports them under
 * "rust.duplicate_functions" and "rust.alternative_interfaces". `duplicates` keeps one function
 * with a body per location, turns their tokens into coded lists, and runs one exact Jaccard join
 * at the loosest thresholds of the enabled rules, with a callback that tells whether two bodies
 * overlap in one file. Each pair found is checked again per rule in `report_duplicate`; the
 * alternative-interfaces rule takes only methods of two different owners with differing interface
 * texts. A failed join becomes an error of each enabled rule.
 */
#include "patterns/duplicates.hpp"

#include <algorithm>
#include <span>
#include <string>
#include <tuple>
#include <unordered_map>

#include "json/value.hpp"
#include "json/writer.hpp"
#include "metrics/metrics.hpp"
#include "patterns/location_set.hpp"
#include "patterns/pending.hpp"
#include "scan/extract/body_tokens.hpp"
#include "similarity/join.hpp"
#include "sys/ratio.hpp"

namespace varkle::patterns {

namespace {

constexpr std::string_view DUPLICATE_FUNCTIONS = "rust.duplicate_functions";
constexpr std::string_view ALTERNATIVE_INTERFACES = "rust.alternative_interfaces";
constexpr std::array<std::string_view, 2> RULES = {DUPLICATE_FUNCTIONS, ALTERNATIVE_INTERFACES};
// Each batch of up to this many pairs goes to `record_each` as one span.
constexpr std::size_t PAIR_BATCH = 4096;

// The normalised token list of every body, read in place as ids that ascend with the byte order of their texts.
similarity::CodedLists token_lists(const std::vector<const scan::Function*>& population,
                                   const std::vector<std::string>& literal_tags) {
    // Codes below FIRST_LITERAL_TAG come first, then one per literal tag; each code's text is
    // looked up once here, and `ranked_ids` then gives the codes ids in the order of those texts.
    std::vector<std::string_view> texts(scan::FIRST_LITERAL_TAG + literal_tags.size());
    for (std::uint32_t code = 0; code < texts.size(); ++code) texts[code] = scan::token_text(code, literal_tags);
    std::vector<std::span<const std::uint32_t>> codes;
    codes.reserve(population.size());
    // Each span views the function's own token vector, so the lists must not outlive `facts`.
    for (const scan::Function* function : population) codes.emplace_back(function->tokens);
    std::vector<std::uint32_t> ids = similarity::ranked_ids(codes, texts);
    return similarity::CodedLists(std::move(codes), std::move(ids));
}

// A body's bytes in its file, the file numbered. Two bodies overlap when they share bytes of one file (a nested
// function and the body that contains it).
struct BodySpan {
    std::uint32_t file = 0;
    bool has_body = false;
    std::uint64_t begin = 0;
    std::uint64_t end = 0;

    // Half-open ranges: bodies 10 to 20 and 20 to 30 in one file do not overlap, while 10 to 20
    // and 15 to 40 do; a function without body bytes overlaps nothing.
    bool overlaps(const BodySpan& other) const {
        return file == other.file && has_body && other.has_body && begin < other.end && other.begin < end;
    }
};

std::vector<BodySpan> body_spans(const std::vector<const scan::Function*>& population) {
    std::unordered_map<std::string_view, std::uint32_t> files;  // numbers compared only for equality
    std::vector<BodySpan> spans;
    spans.reserve(population.size());
    for (const scan::Function* function : population) {
        const std::string_view path = function->location.path;
        // The size is read before the insertion, and `try_emplace` keeps an existing number, so
        // the n-th distinct path gets n − 1 and stays so.
        const auto file = files.try_emplace(path, static_cast<std::uint32_t>(files.size())).first->second;
        BodySpan span{file, function->body_bytes.has_value(), 0, 0};
        if (function->body_bytes) std::tie(span.begin, span.end) = *function->body_bytes;
        spans.push_back(span);
    }
    return spans;
}

}  // namespace

std::optional<std::pair<std::uint64_t, std::uint64_t>> duplicate_thresholds(const policy::Policy& policy) {
    // Each minimum is taken on its own: token minimums 20 and 40 with similarities 8000 and 6000
    // give (20, 6000), though no one rule has both; with neither rule enabled this is empty and
    // `duplicates` does nothing.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> loosest;
    for (std::string_view rule : RULES) {
        if (!policy.enabled(rule)) continue;
        std::uint64_t tokens = policy.parameter(rule, "minimum_tokens");
        std::uint64_t similarity = policy.parameter(rule, "minimum_similarity_basis_points");
        if (!loosest)
            loosest.emplace(tokens, similarity);
        else
            loosest = {std::min(loosest->first, tokens), std::min(loosest->second, similarity)};
    }
    return loosest;
}

std::vector<const scan::Function*> duplicate_functions(const scan::Facts& facts) {
    std::vector<const scan::Function*> population;
    LocationSet kept(facts.functions.size());
    // Of several functions at one location the first in `facts.functions` order stands for it;
    // positions in `population` become the join's list indexes.
    for (const scan::Function& function : facts.functions) {
        if (!function.has_body()) continue;
        if (kept.insert(function.location)) population.push_back(&function);
    }
    return population;
}

std::tuple<const scan::Function*, const scan::Function*, std::array<std::uint64_t, 2>> ordered_pair(
    const scan::Function& first, const scan::Function& second, std::uint64_t first_count,
    std::uint64_t second_count) {
    // The smaller symbol goes first, its count with it, so a pair reads alike whichever side the
    // join gave as left; on equal symbols the given order is kept.
    if (first.symbol <= second.symbol) return {&first, &second, {first_count, second_count}};
    return {&second, &first, {second_count, first_count}};
}

bool duplicate_rule_applies(std::string_view rule_id, std::string_view alternative_rule_id,
                            const scan::Function& first, const scan::Function& second) {
    if (rule_id != alternative_rule_id) return true;
    // Interface texts are built only for methods of two different local types.
    if (!first.owner || !second.owner || *first.owner == *second.owner) return false;
    // Methods of different owners with identical interface texts are not reported under this rule.
    return first.interface != second.interface;
}

void report_duplicate(const policy::Policy& policy, std::string_view rule_id, const scan::Function& first,
                      const scan::Function& second, const DuplicateEvidence& evidence, PendingFindings& report) {
    std::uint64_t minimum_tokens = policy.parameter(rule_id, "minimum_tokens");
    std::uint64_t basis_points = policy.parameter(rule_id, "minimum_similarity_basis_points");
    // The join ran at the loosest thresholds, so each rule filters again by its own: both bodies
    // must reach its token minimum and intersection over union its basis points.
    if (evidence.token_counts[0] < minimum_tokens || evidence.token_counts[1] < minimum_tokens) return;
    if (!ratio::at_least(evidence.intersection, evidence.union_size, basis_points, ratio::BASIS_POINTS)) return;

    json::Value observed = json::Value::object();
    observed.set("intersection", evidence.intersection);
    observed.set("union", evidence.union_size);
    json::Value threshold = json::Value::object();
    threshold.set("minimum_similarity_basis_points", basis_points);
    threshold.set("minimum_tokens", minimum_tokens);
    std::string details;
    json::Writer(details)
        .begin_object()
        .key("normalization")
        .string("syntax_tokens_v1_not_semantic_equivalence")
        .key("other_location")
        .value(report::to_json(second.location))
        .key("token_counts")
        .begin_array()
        .u64(evidence.token_counts[0])
        .u64(evidence.token_counts[1])
        .end_array()
        .end_object();
    // The first symbol holds the finding; the second symbol and location go along as related ones.
    report.finding_with_evidence_text(rule_id, first.symbol, first.location, "normalized 4-token multiset Jaccard",
                                      std::move(observed), ">=", std::move(threshold), true, std::move(details),
                                      {second.symbol}, {second.location});
}

void compare_duplicates(const scan::Function& left, const scan::Function& right, std::uint64_t left_count,
                        std::uint64_t right_count, std::uint64_t intersection, std::uint64_t union_size,
                        const policy::Policy& policy, PendingFindings& report) {
    auto [first, second, counts] = ordered_pair(left, right, left_count, right_count);
    DuplicateEvidence evidence{counts, intersection, union_size};
    for (std::string_view rule : RULES)
        if (policy.enabled(rule) && duplicate_rule_applies(rule, ALTERNATIVE_INTERFACES, *first, *second))
            report_duplicate(policy, rule, *first, *second, evidence, report);
}

void duplicates(const scan::Facts& facts, const policy::Policy& policy, report::Report& report) {
    auto thresholds = duplicate_thresholds(policy);
    if (!thresholds) return;

    std::vector<const scan::Function*> population = duplicate_functions(facts);
    const similarity::CodedLists lists = token_lists(population, facts.literal_tags);
    std::uint64_t total = 0;
    for (std::size_t list = 0; list < lists.size(); ++list) total += lists.list_size(list);
    metrics::add(metrics::Counter::NormalizedTokens, total);

    // The join asks about overlap at every posting it visits: paths compared once here, as numbers there.
    std::vector<BodySpan> spans = body_spans(population);
    auto pairs = similarity::exact_jaccard_pairs(lists, thresholds->first, thresholds->second,
                                                 policy.limits.maximum_pairs,
                                                 [&spans](std::uint64_t left, std::uint64_t right) {
                                                     return spans[left].overlaps(spans[right]);
                                                 });
    // On a failing join no pair is reported; each enabled rule gets the join's error instead.
    if (!pairs.ok()) {
        for (std::string_view rule : RULES)
            if (policy.enabled(rule)) report.rule_error(rule, pairs.error());
        return;
    }
    // Findings are large records: room for every pair's findings at once spares the moves of repeated growth.
    std::size_t rules = 0;
    // Each pair reports at most once per enabled rule, so pairs × rules is the most room reserved.
    for (std::string_view rule : RULES) rules += policy.enabled(rule) ? 1 : 0;
    report.measurements.reserve(report.measurements.size() + pairs->size() * rules);
    report.findings.reserve(report.findings.size() + pairs->size() * rules);
    // The pairs' records are made on every core, a batch at a time, so that few are held at once.
    const std::span<const similarity::SimilarPair> all(*pairs);
    for (std::size_t begin = 0; begin < all.size(); begin += PAIR_BATCH) {
        // The last batch is shorter: 10000 pairs give spans of 4096, 4096 and 1808.
        record_each(all.subspan(begin, std::min(PAIR_BATCH, all.size() - begin)), policy, report,
                    [&](const similarity::SimilarPair& pair, PendingFindings& pending) {
                        // `pair.left` and `pair.right` index `population` and `lists` alike, since
                        // both were built in population order.
                        compare_duplicates(*population[pair.left], *population[pair.right], lists.list_size(pair.left),
                                           lists.list_size(pair.right), pair.intersection, pair.union_size, policy,
                                           pending);
                    });
    }
}

}  // namespace varkle::patterns
