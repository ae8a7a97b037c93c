#include "patterns/data_clumps.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <numeric>
#include <unordered_map>

#include "json/value.hpp"
#include "parallel/ordered_map.hpp"
#include "patterns/location_set.hpp"

namespace varkle::patterns {

namespace {

constexpr std::string_view DATA_CLUMPS = "rust.data_clumps";
constexpr std::string_view BUDGET_EXCEEDED = "maximum_group_combinations budget exceeded";

// Charges one subset against the budget and keeps a copy of it.
Result<void> produce(const SlotGroup& subset, std::vector<SlotGroup>& produced, std::uint64_t& budget) {
    if (budget == 0) return fail(std::string(BUDGET_EXCEEDED));
    --budget;
    produced.push_back(subset);
    return {};
}

json::Value group_json(const SlotGroup& group) {
    json::Value slots = json::Value::array();
    for (const auto& [name, type] : group) slots.push(json::Value::Array{json::Value(name), json::Value(type)});
    return slots;
}

void record(const scan::Facts& facts, const policy::Policy& policy, report::Report& report, const SlotGroup& group,
            const std::vector<std::size_t>& support, std::uint64_t k, std::uint64_t d) {
    const scan::Slots* first = nullptr;
    json::Value supporters = json::Value::array();
    report::FindingRelations relations;
    for (std::size_t index : support) {
        const scan::Slots& slots = facts.slots[index];
        supporters.push(slots.symbol);
        if (first == nullptr) {
            first = &slots;
            continue;
        }
        relations.symbols.push_back(slots.symbol);
        relations.locations.push_back(slots.location);
    }
    json::Value observed = json::Value::object();
    observed.set("declarations", static_cast<std::uint64_t>(support.size()));
    observed.set("slots", k);
    json::Value threshold = json::Value::object();
    threshold.set("minimum_declarations", d);
    threshold.set("minimum_group_size", k);
    relations.evidence = json::Value::object();
    relations.evidence.set("slots", group_json(group));
    relations.evidence.set("supporting_symbols", std::move(supporters));
    relations.evidence.set("type_interpretation", "exact_syntax");
    report.finding_with_relations(policy, DATA_CLUMPS, first->symbol, first->location, "repeated named syntax group",
                                  std::move(observed), "both >=", std::move(threshold), true, std::move(relations));
}

struct GroupHash {
    std::size_t operator()(const SlotGroup& group) const {
        std::size_t hash = group.size();
        for (const auto& [name, type] : group)
            for (const std::string& text : {std::cref(name), std::cref(type)})
                hash = (hash ^ std::hash<std::string>{}(text)) * 0x9E3779B97F4A7C15u;
        return hash;
    }
};

// The number of k-subsets of n items, or any number above `cap` when it is larger.
std::uint64_t subsets_within(std::uint64_t n, std::uint64_t k, std::uint64_t cap) {
    // C(n - k + i, i) for i = 1..k: a whole number at every step and never decreasing, so once above `cap` it
    // stays there. With g = gcd(count, i), i / g divides the next factor, which keeps every step exact.
    const std::uint64_t above = cap == UINT64_MAX ? cap : cap + 1;
    std::uint64_t count = 1;
    for (std::uint64_t i = 1; i <= k; ++i) {
        const std::uint64_t g = std::gcd(count, i);
        const std::uint64_t left = count / g;
        const std::uint64_t right = (n - k + i) / (i / g);
        if (right != 0 && left > cap / right) return above;
        count = left * right;
    }
    return count;
}

}  // namespace

// Iterative rather than recursive: a declaration with very many named slots must not deepen the stack.
Result<void> combinations(const std::vector<NamedPair>& pairs, std::uint64_t k, std::size_t start,
                          SlotGroup& subset, std::vector<SlotGroup>& produced, std::uint64_t& budget) {
    if (subset.size() >= k) return subset.size() == k ? produce(subset, produced, budget) : Result<void>{};
    const std::uint64_t needed = k - subset.size();
    const std::uint64_t available = start < pairs.size() ? pairs.size() - start : 0;
    if (needed > available) return {};
    const std::size_t base = subset.size();
    const std::size_t count = static_cast<std::size_t>(needed);
    // positions[j]: the pair chosen for slot base + j; slot j ranges up to pairs.size() - count + j.
    std::vector<std::size_t> positions(count);
    for (std::size_t j = 0; j < count; ++j) {
        positions[j] = start + j;
        subset.push_back(pairs[positions[j]]);
    }
    Result<void> outcome;
    while (true) {
        outcome = produce(subset, produced, budget);
        if (!outcome) break;
        std::size_t j = count;
        while (j > 0 && positions[j - 1] == pairs.size() - count + (j - 1)) --j;
        if (j == 0) break;
        --j;
        ++positions[j];
        subset[base + j] = pairs[positions[j]];
        for (std::size_t next = j + 1; next < count; ++next) {
            positions[next] = positions[next - 1] + 1;
            subset[base + next] = pairs[positions[next]];
        }
    }
    subset.resize(base);
    return outcome;
}

void clumps(const scan::Facts& facts, const policy::Policy& policy, report::Report& report) {
    if (!policy.enabled(DATA_CLUMPS)) return;
    const std::uint64_t k = policy.parameter(DATA_CLUMPS, "minimum_group_size");
    const std::uint64_t d = policy.parameter(DATA_CLUMPS, "minimum_declarations");
    std::uint64_t budget = policy.limits.maximum_group_combinations;

    // A file reached under several module keys declares each population once per key: the first record stands
    // for the physical declaration.
    std::vector<std::size_t> declarations;
    LocationSet seen(facts.slots.size());
    for (std::size_t i = 0; i < facts.slots.size(); ++i)
        if (seen.insert(facts.slots[i].location)) declarations.push_back(i);

    // Each declaration's distinct pairs on every core; the budget is charged in declaration order before any
    // subset is made, so running out is found where making them one by one would find it.
    std::vector<std::vector<NamedPair>> distinct = parallel::ordered_map<std::vector<NamedPair>>(
        declarations, [] { return 0; },
        [&facts](int, std::size_t index) {
            std::vector<NamedPair> named = facts.slots[index].named;
            std::sort(named.begin(), named.end());
            named.erase(std::unique(named.begin(), named.end()), named.end());
            return named;
        });
    for (const std::vector<NamedPair>& named : distinct) {
        if (named.size() < k) continue;
        const std::uint64_t needed = subsets_within(named.size(), k, budget);
        if (needed > budget) {
            report.error(std::string(BUDGET_EXCEEDED));
            return;
        }
        budget -= needed;
    }

    std::vector<std::size_t> positions(declarations.size());
    std::iota(positions.begin(), positions.end(), std::size_t{0});
    std::vector<std::vector<SlotGroup>> produced = parallel::ordered_map<std::vector<SlotGroup>>(
        positions, [] { return 0; },
        [&distinct, k](int, std::size_t position) {
            std::vector<SlotGroup> subsets;
            const std::vector<NamedPair>& named = distinct[position];
            if (named.size() < k) return subsets;
            SlotGroup subset;
            std::uint64_t charged = UINT64_MAX;  // already charged above
            (void)combinations(named, k, 0, subset, subsets, charged);
            return subsets;
        });
    // Each group's declarations, ascending and each once: declarations come in order, and the subsets of one are
    // distinct. Only the groups reported are put in order.
    std::unordered_map<SlotGroup, std::vector<std::size_t>, GroupHash> groups;
    for (std::size_t position = 0; position < produced.size(); ++position)
        for (SlotGroup& group : produced[position]) groups[std::move(group)].push_back(declarations[position]);
    std::vector<const std::pair<const SlotGroup, std::vector<std::size_t>>*> reported;
    for (const auto& entry : groups)
        if (entry.second.size() >= d) reported.push_back(&entry);
    std::sort(reported.begin(), reported.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
    for (const auto* entry : reported) record(facts, policy, report, entry->first, entry->second, k, d);
}

}  // namespace varkle::patterns
