#pragma once
// Small Rust corpora for the scan tests: written to a temporary tree, captured with the reference policy and
// scanned in process, with the report's errors and measurements as one line each.

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "input/working_tree.hpp"
#include "json/writer.hpp"
#include "main/scanners.hpp"
#include "report/report.hpp"
#include "report/start.hpp"
#include "scan/check.hpp"
#include "scan/extract/declarations.hpp"
#include "scan/graph/modules.hpp"
#include "scan/parse.hpp"
#include "scan/references.hpp"
#include "support/cli.hpp"

namespace varkle::scan_test {

using Files = std::map<std::string, std::string>;

inline std::string reference_policy() { return testing::source_path("policies/rust-v1.json"); }

// Captures the files (plus a manifest) as a working tree.
class Corpus {
public:
    explicit Corpus(const Files& files) {
        dir_.write("tree/Cargo.toml", "[package]\nname = \"fixture\"\n");
        for (const auto& [path, text] : files) dir_.write("tree/" + path, text);
        auto captured = input::working_tree(dir_.path() + "/tree", reference_policy(), policy::SelectionOptions{});
        if (!captured.ok()) throw std::runtime_error(captured.error());
        captured_ = std::move(*captured);
    }
    input::CapturedInput& captured() { return captured_; }
    const input::Input& input() const { return captured_.input; }
    const policy::Registry& registry() const { return captured_.registry; }
    report::Report scan() const { return cli::scan(captured_.input, captured_.registry); }

private:
    testing::TempDir dir_;
    input::CapturedInput captured_;
};

// The stages up to the declaration pass, for tests that look at the facts themselves. The parsed corpus is
// kept: it holds what each module's callables are resolved from.
struct Staged {
    report::Report report;
    scan::Parsed parsed;
    scan::Facts facts;
    scan::ModuleGraph graph;  // its module map is moved into `facts`
    scan::ModuleExtracts extracts;
    Result<void> declared;
};

inline Staged stage(const Corpus& corpus) {
    Staged s{report::start_scan(corpus.input(), corpus.registry()), {}, {}, {}, {}, {}};
    s.parsed = scan::parse_sources(corpus.input(), s.report);
    auto roots = scan::root_sources(s.parsed, scan::referenced_sources(s.parsed, s.report));
    s.graph = scan::collect_modules(roots, s.parsed, s.report);
    // Files whose module declarations fail have no extract; the scan stops before it would read one.
    if (!s.report.has_errors()) s.extracts = scan::module_extracts(s.graph, s.parsed);
    s.facts.modules = std::move(s.graph.modules);
    scan::validate_module_coverage(s.facts.modules, s.parsed, s.report);
    if (!s.report.has_errors()) s.declared = scan::declarations(s.facts, s.extracts, corpus.input().policy, s.report);
    return s;
}

// "message" or "message @ path:line:column", in recording order.
inline std::vector<std::string> error_lines(const report::Report& report) {
    std::vector<std::string> lines;
    for (const auto& error : report.errors) {
        std::string line = error.message;
        if (error.location)
            line += " @ " + error.location->path + ":" + std::to_string(error.location->line) + ":" +
                    std::to_string(error.location->column);
        lines.push_back(line);
    }
    return lines;
}

inline std::string where(const report::Location& location) {
    return location.path + ":" + std::to_string(location.line) + ":" + std::to_string(location.column);
}

// "symbol path:line:column observed-json matched|unmatched" for every measurement of one rule, in recording order.
inline std::vector<std::string> rule_lines(const report::Report& report, const std::string& rule) {
    std::vector<std::string> lines;
    for (const auto& m : report.measurements)
        if (m.rule_id == rule)
            lines.push_back(std::string(m.symbol) + " " + where(m.location.location()) + " " + std::string(m.observed) +
                            (m.matched ? " matched" : " unmatched"));
    return lines;
}

// "rule symbol path:line:column observed" for the measurements of the given rules, in recording order.
inline std::vector<std::string> measurement_lines(const report::Report& report,
                                                  const std::vector<std::string>& rules) {
    std::vector<std::string> lines;
    for (const auto& m : report.measurements) {
        bool wanted = rules.empty();
        for (const auto& rule : rules) wanted = wanted || rule == m.rule_id;
        if (!wanted) continue;
        const json::Value value = *json::parse(m.observed);
        std::string observed = value.unsigned_integer() ? std::to_string(*value.unsigned_integer()) : "?";
        lines.push_back(std::string(m.rule_id) + " " + std::string(m.symbol) + " " + where(m.location.location()) +
                        " " + observed);
    }
    return lines;
}

}  // namespace varkle::scan_test
