#pragma once
// Repeated enum dispatch: local enums that are switched on by `match` in many distinct callables. Each callable
// body is walked once (nested free-standing `fn` items are callables of their own and are not entered; the
// methods of a local impl or trait are, and count for the enclosing callable); a `match` with at
// least "minimum_arms" arms whose qualified variant patterns all name declared variants of one local enum
// marks that enum as dispatched in the callable. One measurement per dispatched enum compares the number of
// dispatching callables with "minimum_sites". No scrutinee types are inferred.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "policy/policy.hpp"
#include "report/report.hpp"
#include "rust/syntax.hpp"
#include "scan/facts.hpp"

namespace varkle::patterns {

// A qualified path in a pattern: the identifiers of all segments but the last, and the last one.
struct VariantPath {
    std::vector<std::string> prefix;
    std::string variant;
    friend bool operator==(const VariantPath&, const VariantPath&) = default;
};

// The walker state for one callable.
struct Matches {
    const scan::Facts& facts;
    std::string module;                 // the callable's module key
    std::optional<std::string> owner;   // the callable's local owner type
    std::uint64_t minimum_arms = 0;
    std::set<std::string> owners;       // enums dispatched in this callable

    // Walks a callable body, judging every `match` reached and never entering a nested free-standing `fn`.
    void walk_body(const rust::File& file, const rust::Node& body);
    // Judges one `match` expression (the walk goes on into it afterwards).
    void visit_expr_match(const rust::File& file, const rust::Node& match);

private:
    std::optional<std::string> enum_of(const VariantPath& path) const;
};

void dispatch(const scan::Facts& facts, const policy::Policy& policy, report::Report& report);

// Appends the variant paths of one arm pattern: or-pattern alternatives (at any depth of or-nesting), and the
// paths of path, struct and tuple-struct patterns with at least two segments. Sub-patterns are not examined.
void variant_paths(const rust::File& file, const rust::Node& pattern, std::vector<VariantPath>& paths);

}  // namespace varkle::patterns
