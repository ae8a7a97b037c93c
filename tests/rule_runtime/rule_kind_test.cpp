/*
 * Tests check how rule ids map to built-in rule kinds and what each kind needs from collectors and
 * history.
 */
#include <gtest/gtest.h>

#include "rule_runtime/rule_kind.hpp"

namespace varkle::rule_runtime {
namespace {

TEST(RuleKind, LooksUpTheSuffixAfterTheFirstPoint) {
    // Accepted: an id with any one prefix before the first '.', or with no prefix.
    for (const char* id : {"rust.function_crap", "python.function_crap", "typescript.function_crap", "function_crap"}) {
        auto kind = rule_kind_from_id(id);
        ASSERT_TRUE(kind.ok()) << id;
        EXPECT_EQ(*kind, RuleKind::FunctionCrap);
    }
    // Rejected: an unknown suffix, a case change, a second '.', or an empty id. The error is the
    // fixed prefix plus the id as given.
    for (const char* id : {"rust.function_lines", "rust.Function_Crap", "rust.extra.function_crap", ""}) {
        auto kind = rule_kind_from_id(id);
        ASSERT_FALSE(kind.ok()) << id;
        EXPECT_EQ(kind.error(), std::string("no built-in rule runtime for ") + id);
    }
    auto last = rule_kind_from_id("typescript.unused_type_parameters");
    ASSERT_TRUE(last.ok());
    EXPECT_EQ(*last, RuleKind::UnusedTypeParameters);
}

TEST(RuleKind, CollectorDomains) {
    using F = CollectorDomain::Family;
    EXPECT_EQ(collector_domain(RuleKind::NominalSlotContract), (CollectorDomain{F::Contracts, ContractCollector::Capability}));
    EXPECT_EQ(collector_domain(RuleKind::RefusedBequest), (CollectorDomain{F::Contracts, ContractCollector::Inheritance}));
    EXPECT_FALSE(collector_domain(RuleKind::RefusedBequest) == (CollectorDomain{F::Contracts, ContractCollector::Capability}));
    EXPECT_EQ(collector_domain(RuleKind::RepeatedDispatch).structural, StructuralCollector::Repetition);
    // Steps through every integer up to UnusedTypeParameters, relying on the kinds being numbered
    // contiguously from 0. Each kind must survive the round trip from suffix to id and back. Only
    // DivergentChange and ShotgunSurgery need history.
    for (int i = 0; i <= static_cast<int>(RuleKind::UnusedTypeParameters); ++i) {
        auto kind = static_cast<RuleKind>(i);
        bool history = kind == RuleKind::DivergentChange || kind == RuleKind::ShotgunSurgery;
        EXPECT_EQ(needs_history(kind), history) << suffix(kind);
        auto found = rule_kind_from_id(std::string("rust.") + std::string(suffix(kind)));
        ASSERT_TRUE(found.ok());
        EXPECT_EQ(*found, kind);
    }
}

}  // namespace
}  // namespace varkle::rule_runtime
