#include "patterns/repeated_dispatch.hpp"

#include <map>
#include <utility>

#include "json/value.hpp"
#include "parallel/ordered_map.hpp"
#include "rust/walk.hpp"

namespace varkle::patterns {

namespace {

constexpr std::string_view REPEATED_DISPATCH = "rust.repeated_dispatch";

// The segment identifiers of a pattern's path. A qualified-self path (`<T as Trait>::X`) keeps only the
// segments after `>::` in its Path node; the trait's segments come first, as in a written-out path.
std::vector<std::string> path_segments(const rust::File& file, const rust::Node& pattern) {
    std::vector<std::string> segments;
    auto append = [&](const rust::Node* path) {
        if (path == nullptr) return;
        for (const rust::Node* segment : path->all(rust::Role::Segment))
            segments.emplace_back(file.name_text(segment->name));
    };
    if (const rust::Node* qself = pattern.child(rust::Role::QSelf)) append(qself->child(rust::Role::Trait));
    append(pattern.child(rust::Role::Path));
    return segments;
}

// The path of a path, struct or tuple-struct pattern, when it has at least two segments.
std::optional<VariantPath> variant_path(const rust::File& file, const rust::Node& pattern) {
    if (pattern.kind != rust::Kind::PatPath && pattern.kind != rust::Kind::PatStruct &&
        pattern.kind != rust::Kind::PatTupleStruct)
        return std::nullopt;
    std::vector<std::string> segments = path_segments(file, pattern);
    if (segments.size() < 2) return std::nullopt;
    VariantPath path;
    path.variant = std::move(segments.back());
    segments.pop_back();
    path.prefix = std::move(segments);
    return path;
}

void record(const scan::Facts& facts, const policy::Policy& policy, report::Report& report,
            const std::string& key, const std::set<std::size_t>& callables, std::uint64_t sites,
            std::uint64_t arms) {
    const scan::Function* first = nullptr;
    json::Value symbols = json::Value::array();
    report::FindingRelations relations;
    for (std::size_t index : callables) {
        const scan::Function& function = facts.functions[index];
        symbols.push(function.symbol);
        if (first == nullptr) {
            first = &function;
            continue;
        }
        relations.symbols.push_back(function.symbol);
        relations.locations.push_back(function.location);
    }
    const std::uint64_t count = callables.size();
    relations.evidence = json::Value::object();
    relations.evidence.set("callables", std::move(symbols));
    relations.evidence.set("minimum_arms", arms);
    relations.evidence.set("scope", "resolved_local_enum_variant_patterns_not_scrutinee_type_inference");
    report.finding_with_relations(policy, REPEATED_DISPATCH, key, first->location,
                                  "distinct named callable dispatch sites", json::Value(count),
                                  ">=", json::Value(sites), count >= sites, std::move(relations));
}

}  // namespace

void variant_paths(const rust::File& file, const rust::Node& pattern, std::vector<VariantPath>& paths) {
    // Or-patterns are taken apart with an explicit stack, alternatives in source order.
    std::vector<const rust::Node*> pending{&pattern};
    while (!pending.empty()) {
        const rust::Node* node = pending.back();
        pending.pop_back();
        if (node->kind == rust::Kind::PatOr) {
            std::vector<const rust::Node*> alternatives = node->all(rust::Role::Elem);
            for (auto it = alternatives.rbegin(); it != alternatives.rend(); ++it) pending.push_back(*it);
            continue;
        }
        if (auto path = variant_path(file, *node)) paths.push_back(std::move(*path));
    }
}

std::optional<std::string> Matches::enum_of(const VariantPath& path) const {
    std::optional<std::string> candidate;
    if (path.prefix.size() == 1 && path.prefix.front() == "Self") {
        candidate = owner;
    } else {
        // A resolution error only means that the path names no local enum.
        auto resolved = facts.resolve(path.prefix, module, 0);
        if (resolved.ok()) candidate = *resolved;
    }
    if (!candidate) return std::nullopt;
    auto type = facts.types.find(*candidate);
    if (type == facts.types.end() || !type->second.is_enum || !type->second.variants.contains(path.variant))
        return std::nullopt;
    return candidate;
}

void Matches::visit_expr_match(const rust::File& file, const rust::Node& match) {
    const std::vector<const rust::Node*> arms = match.all(rust::Role::Arm);
    if (arms.size() < minimum_arms) return;
    std::vector<VariantPath> paths;
    for (const rust::Node* arm : arms)
        if (const rust::Node* pattern = arm->child(rust::Role::Pat)) variant_paths(file, *pattern, paths);
    if (paths.empty()) return;
    std::optional<std::string> common;
    for (const VariantPath& path : paths) {
        std::optional<std::string> key = enum_of(path);
        if (!key || (common && *common != *key)) return;
        common = std::move(key);
    }
    owners.insert(std::move(*common));
}

void Matches::walk_body(const rust::File& file, const rust::Node& body) {
    rust::walk(body, [&](const rust::Node& node, const rust::Node* parent, rust::Role) {
        if (parent != nullptr && rust::free_standing_function(node, parent)) return rust::Visit::Skip;
        if (node.kind == rust::Kind::ExprMatch) visit_expr_match(file, node);
        return rust::Visit::Enter;
    });
}

void dispatch(const scan::Facts& facts, const policy::Policy& policy, report::Report& report) {
    if (!policy.enabled(REPEATED_DISPATCH)) return;
    const std::uint64_t arms = policy.parameter(REPEATED_DISPATCH, "minimum_arms");
    const std::uint64_t sites = policy.parameter(REPEATED_DISPATCH, "minimum_sites");
    // Bodies are walked on every core; the sites are gathered in function order.
    const std::vector<std::set<std::string>> owners = parallel::ordered_map<std::set<std::string>>(
        facts.functions, [] { return 0; },
        [&facts, arms](int, const scan::Function& function) {
            Matches matches{facts, function.module, function.owner, arms, {}};
            if (function.body) matches.walk_body(*function.body.file, *function.body.node);
            return std::move(matches.owners);
        });
    std::map<std::string, std::set<std::size_t>> groups;
    for (std::size_t i = 0; i < owners.size(); ++i)
        for (const std::string& key : owners[i]) groups[key].insert(i);
    for (const auto& [key, callables] : groups) record(facts, policy, report, key, callables, sites, arms);
}

}  // namespace varkle::patterns
