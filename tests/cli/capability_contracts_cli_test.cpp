// `varkle check` with the built-in capability-contract collectors: nominal slots and library workarounds of
// small trees in each language, as whole measurement records of the JSON report. Every other rule is off, so
// the provider numbering is these two rules' own.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/cli.hpp"
#include "support/report_json.hpp"

namespace varkle {
namespace {

using testing::json_element;
using testing::json_member;
using testing::TempDir;

// The reference policy of `language` with every rule off but the two capability rules.
std::string capability_policy(const std::string& language) {
    // Edits the reference policy line by line: a line holding mode report or required is switched
    // to off unless it also names one of the two capability rules, so each rule's mode must share
    // a line with its id.
    std::istringstream lines(testing::read_text(testing::source_path("policies/" + language + "-v1.json")));
    std::string policy;
    for (std::string line; std::getline(lines, line);) {
        const bool kept = line.find(".nominal_slot_contract\"") != std::string::npos ||
                          line.find(".library_capabilities\"") != std::string::npos;
        // Only the first occurrence of each spelling on a line is replaced.
        for (const std::string on : {"\"mode\": \"report\"", "\"mode\": \"required\""})
            if (auto at = line.find(on); at != std::string::npos && !kept)
                line.replace(at, on.size(), "\"mode\": \"off\"");
        // getline drops the line feed, so one is put back after every line, the last included.
        policy += line + "\n";
    }
    return policy;
}

struct Checked {
    std::string errors;
    std::vector<std::string> measurements;  // raw records
};

// Makes the tree a git work tree and writes the edited policy into a temporary folder that lasts
// only for this call; every measurement is kept, since no other rule is on.
Checked check(const TempDir& tree, const std::string& language) {
    testing::init_git_work_tree(tree.path());
    TempDir outside;
    const auto run =
        testing::run_varkle({"check", "--path", tree.path(), "--policy",
                             outside.write("policy.json", capability_policy(language)), "--format", "json"});
    Checked checked{json_member(run.out, "errors"), {}};
    const std::string all = json_member(run.out, "measurements");
    // Each element is looked up twice, once to test for the end and once to keep it.
    for (std::size_t i = 0; !json_element(all, i).empty(); ++i) checked.measurements.push_back(json_element(all, i));
    return checked;
}

// The compact layout of a measurement with no related symbols; `provider` is the provider_ref, 0
// for the nominal slot rule and 1 for the workaround rule in these runs.
std::string record(const std::string& rule, const std::string& symbol, const std::string& path, int line, int column,
                   const std::string& evaluation, const std::string& evidence, int provider) {
    return R"({"rule_id":")" + rule + R"(","symbol":")" + symbol + R"(","location":{"path":")" + path + R"(","line":)" +
           std::to_string(line) + R"(,"column":)" + std::to_string(column) +
           R"(},"related_symbols":[],"related_locations":[],"evaluation":)" + evaluation +
           R"(,"evidence":{"provider_evidence":)" + evidence + R"(,"provider_ref":)" + std::to_string(provider) + "}}";
}

// A class's mismatching fields, as the nominal slot rule records them with the reference threshold of 0.
std::string nominal(const std::string& language, const std::string& symbol, int line, int column,
                    const std::vector<std::string>& slots) {
    // Slots are joined into a JSON string list in the order given, so callers pass them in the
    // report's order, and observed is their count: three slots give 3.
    std::string names;
    for (const std::string& slot : slots) names += (names.empty() ? "\"" : ",\"") + slot + "\"";
    // The location's path is the symbol up to "::", so models.py::Customer is located in
    // models.py.
    return record(language + ".nominal_slot_contract", symbol, symbol.substr(0, symbol.find("::")), line, column,
                  R"({"observed":)" + std::to_string(slots.size()) + R"(,"matched":true})",
                  R"({"collector":"authored_semantic_slot_name_v1","primitive_semantic_slots":[)" + names +
                      R"(],"scope":"well-known domain-role suffixes; optional project contracts may strengthen this )"
                      R"(check"})",
                  0);
}

const std::string WORKAROUND_EVIDENCE =
    R"({"collector":"authored_library_extension_workaround_v1","scope":"prototype or foreign attribute mutation; )"
    R"(optional capability tests may replace this evidence"})";

TEST(CapabilityContractsCli, PythonNominalSlotsAndWorkaroundsAtTheFirstCountedMatch) {
    TempDir tree;
    // Of Customer's five fields only id, email and created_date are recorded; Clean yields no
    // record.
    tree.write("models.py",
               "class Customer:\n"
               "    id: int\n"
               "    email: str\n"
               "    name: str\n"
               "    created_date: str\n"
               "    customer_id: CustomerId\n"
               "\n"
               "class Clean:\n"
               "    zipcode: str\n"
               "    currency_code: str\n");
    tree.write("patch.py",
               "if self.request.method == other.method:\n"
               "    setattr(config, name, value)\n"
               "    self.client.retries = 5\n");
    // An attribute chain inside a comparison, with nothing else, yields no record.
    tree.write("clean.py", "if a.b.c == d:\n    pass\n");
    const Checked checked = check(tree, "python");
    EXPECT_EQ(checked.errors, "[]");
    EXPECT_EQ(checked.measurements,
              (std::vector<std::string>{
                  nominal("python", "models.py::Customer", 1, 1, {"created_date", "email", "id"}),
                  record("python.library_capabilities", "patch.py::library-extension-workarounds", "patch.py", 2, 5,
                         R"({"observed":2,"matched":true})", WORKAROUND_EVIDENCE, 1),
              }));
}

TEST(CapabilityContractsCli, TypeScriptNominalSlotsAndPrototypeAssignments) {
    TempDir tree;
    tree.write("src/account.ts",
               "export class Account {\n"
               "  USER_ID: string;\n"
               "  userId: string;\n"
               "  zipcode: string;\n"
               "  currency_code: string;\n"
               "}\n"
               "if (Foo.prototype.bar === undefined) {}\n"
               "  Array.prototype.last = function () {};\n");
    const Checked checked = check(tree, "typescript");
    EXPECT_EQ(checked.errors, "[]");
    EXPECT_EQ(checked.measurements,
              (std::vector<std::string>{
                  nominal("typescript", "src/account.ts::Account", 1, 8, {"USER_ID"}),
                  record("typescript.library_capabilities", "src/account.ts::library-extension-workarounds",
                         "src/account.ts", 8, 3, R"({"observed":1,"matched":true})", WORKAROUND_EVIDENCE, 1),
              }));
}

TEST(CapabilityContractsCli, RustExtensionTraitsWithFunctions) {
    TempDir tree;
    tree.write("Cargo.toml", "[package]\nname = \"fixture\"\n");
    // Order is located at column 12, past `pub struct `, with order_id; only StrExt is recorded,
    // at column 11 past `pub trait `, since EmptyExt has no items and Next is not named *Ext.
    tree.write("src/lib.rs",
               "pub struct Order {\n    pub order_id: u64,\n    pub zipcode: String,\n}\n"
               "pub trait StrExt {\n    fn shout(&self) -> String;\n}\n"
               "pub trait EmptyExt {}\n"
               "pub trait Next {\n    fn step(&self);\n}\n");
    const Checked checked = check(tree, "rust");
    EXPECT_EQ(checked.errors, "[]");
    EXPECT_EQ(checked.measurements, (std::vector<std::string>{
                                        nominal("rust", "src/lib.rs::Order", 1, 12, {"order_id"}),
                                        record("rust.library_capabilities", "src/lib.rs::StrExt", "src/lib.rs", 5, 11,
                                               R"({"observed":1,"matched":true})",
                                               R"({"collector":"rust_extension_trait_workaround_v1",)"
                                               R"("scope":"authored non-empty traits named *Ext or *Extension"})",
                                               1),
                                    }));
}

}  // namespace
}  // namespace varkle
