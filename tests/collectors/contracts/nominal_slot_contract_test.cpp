#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collectors/contracts/contracts.hpp"
#include "collectors/structural/structural_test_support.hpp"

namespace varkle::collectors::contracts {
namespace {

using structural::testing_support::model_of;
using structural::testing_support::observation_lines;
using structural::testing_support::rule;

std::string line(const std::string& head, const std::string& slots) {
    return head + R"( {"collector":"authored_semantic_slot_name_v1","primitive_semantic_slots":[)" + slots +
           R"(],"scope":"well-known domain-role suffixes; optional project contracts may strengthen this check"})";
}

// Whole role words and "_"-joined suffixes in any ASCII case are nominal; a role word glued to another word is not,
// nor is a role word that does not end the name; only the language's own primitives are mismatches.
TEST(NominalSlotContract, RustNamesAndTypesInDeclarationOrder) {
    const std::string id = "rust.nominal_slot_contract";
    const auto model = model_of(id, {{"src/lib.rs",
                                      "pub struct Order {\n"
                                      "    USER_ID: u64,\n"
                                      "    userId: u64,\n"
                                      "    zipcode: String,\n"
                                      "    currency_code: String,\n"
                                      "    billing_address: String,\n"
                                      "    Zip: char,\n"
                                      "    _time: f64,\n"
                                      "    start_date: &str,\n"
                                      "    uuid: Option<u128>,\n"
                                      "    price: Money,\n"
                                      "    phone: i32,\n"
                                      "}\n"
                                      "pub struct Untyped(u64, String);\n"}});
    EXPECT_EQ(observation_lines(nominal_slot_contract(rule(id), model)),
              std::vector<std::string>{line("src/lib.rs::Order src/lib.rs:1:12 mismatches=5",
                                            R"("USER_ID","billing_address","Zip","_time","phone")")});
}

TEST(NominalSlotContract, TypeScriptPrimitivesAreTheRuleLanguages) {
    const auto model = model_of("typescript.nominal_slot_contract",
                                {{"a.ts", "class Account {\n  email: string;\n  amount: int;\n  country: str;\n}\n"}});
    EXPECT_EQ(observation_lines(nominal_slot_contract(rule("typescript.nominal_slot_contract"), model)),
              std::vector<std::string>{line("a.ts::Account a.ts:1:1 mismatches=1", R"("email")")});
    // The same model read for a language without primitives has no mismatch.
    EXPECT_EQ(nominal_slot_contract(rule("nominal_slot_contract"), model).size(), 0u);
}

}  // namespace
}  // namespace varkle::collectors::contracts
