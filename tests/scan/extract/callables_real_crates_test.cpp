// The callable pass over every listed crate of the installed crate sources: the facts it builds keep their
// invariants, and the only errors it records are the ones real code provokes (impl targets that name no local
// type, local declarations inside bodies), never a body that does not fit its file.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "input/working_tree.hpp"
#include "report/start.hpp"
#include "scan/callable_pass_errors.hpp"
#include "scan/extract/callables.hpp"
#include "scan/extract/declarations.hpp"
#include "scan/graph/modules.hpp"
#include "scan/parse.hpp"
#include "scan/references.hpp"
#include "support/cli.hpp"
#include "support/rust_corpus.hpp"

namespace varkle::scan_test {
namespace {

// Checks the facts of one crate; answers the number of callables.
std::size_t check_facts(const std::string& crate, const scan::Facts& facts, std::size_t declaration_slots) {
    EXPECT_EQ(facts.slots.size(), declaration_slots + facts.functions.size()) << crate;
    for (std::size_t i = 0; i < facts.functions.size() && declaration_slots + i < facts.slots.size(); ++i) {
        const scan::Function& f = facts.functions[i];
        EXPECT_EQ(facts.slots[declaration_slots + i].symbol, f.symbol) << crate;
        if (f.body_bytes) {
            EXPECT_LE(f.body_bytes->first, f.body_bytes->second) << f.symbol;
        }
        if (!f.has_body()) {
            EXPECT_EQ(f.lines + f.comments, 0u) << f.symbol;
        }
        // A nested function's body lies inside its enclosing callable's body: the nearest earlier record of
        // that symbol (one file may declare a name twice under different cfg attributes).
        const std::size_t at = f.symbol.rfind('@');
        if (at != std::string::npos && f.body_bytes) {
            const std::string enclosing = f.symbol.substr(0, f.symbol.rfind("::", at));
            for (std::size_t j = i; j-- > 0;) {
                const scan::Function& g = facts.functions[j];
                if (g.symbol != enclosing) continue;
                EXPECT_TRUE(g.body_bytes && g.body_bytes->first <= f.body_bytes->first &&
                            f.body_bytes->second <= g.body_bytes->second)
                    << f.symbol;
                break;
            }
        }
    }
    for (const auto& [key, type] : facts.types) {
        EXPECT_TRUE(std::is_sorted(type.functions.begin(), type.functions.end())) << key;
        for (std::uint64_t index : type.functions) {
            EXPECT_LT(index, facts.functions.size()) << key;
            if (index < facts.functions.size()) {
                EXPECT_EQ(facts.functions[index].owner, key) << key;
            }
        }
    }
    return facts.functions.size();
}

TEST(ScanCallablesRealCrates, FactsKeepTheirInvariantsAndOnlyProvokedErrorsAreRecorded) {
    if (const std::string absence = testing::corpus_absence(); !absence.empty()) GTEST_SKIP() << absence;
    const std::string policy = testing::source_path("policies/rust-v1.json");
    std::size_t callables = 0;
    for (const testing::Crate& listed : testing::corpus_crates()) {
        const std::string crate = listed.directory();
        auto captured = input::working_tree(listed.path(), policy, policy::SelectionOptions{});
        ASSERT_TRUE(captured.ok()) << crate << ": " << captured.error();
        const input::Input& input = captured->input;
        report::Report report = report::start_scan(input, captured->registry);
        scan::Parsed parsed = scan::parse_sources(input, report);
        if (parsed.size() < input.files.size()) continue;
        const auto roots = scan::root_sources(parsed, scan::referenced_sources(parsed, report));
        scan::Facts facts;
        scan::ModuleGraph graph = scan::collect_modules(roots, parsed, report);
        if (report.has_errors()) continue;
        const scan::ModuleExtracts extracts = scan::module_extracts(graph, parsed);
        facts.modules = std::move(graph.modules);
        scan::validate_module_coverage(facts.modules, parsed, report);
        if (report.has_errors() || !scan::declarations(facts, extracts, input.policy, report).ok()) continue;

        const std::size_t declaration_slots = facts.slots.size();
        scan::functions(facts, extracts, input, report);
        for (const auto& error : report.errors)
            EXPECT_TRUE(callable_pass_error(error.message)) << crate << ": " << error.message;
        callables += check_facts(crate, facts, declaration_slots);
    }
    EXPECT_GT(callables, 0u);
}

}  // namespace
}  // namespace varkle::scan_test
