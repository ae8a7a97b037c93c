#pragma once
// Python and TypeScript sources for the portable scan's tests: one file analysed in process under chosen rule
// needs, a small tree captured and scanned in process, and the report's measurements and errors one line each.

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "input/working_tree.hpp"
#include "json/writer.hpp"
#include "policy/registry.hpp"
#include "portable/analysis.hpp"
#include "portable/check.hpp"
#include "report/report.hpp"
#include "support/cli.hpp"

namespace varkle::portable_test {

using Files = std::map<std::string, std::string>;

inline const policy::Registry& registry(const std::string& language) {
    static const policy::Registry python = *policy::registry("python-v1");
    static const policy::Registry typescript = *policy::registry("typescript-v1");
    return language == "python" ? python : typescript;
}

inline portable::RuleNeeds all_needs() { return {true, true, true, true, true, true}; }

// The analysis of one file as the scan makes it, with a fresh parser pool.
inline portable::SourceAnalysis analyze(const std::string& language, const std::string& path, const std::string& text,
                                        const portable::RuleNeeds& needs = all_needs()) {
    portable::ParserPool pool;
    return portable::analyze_source(path, text, registry(language), needs, pool);
}

inline std::string where(const report::Location& location) {
    return location.path + ":" + std::to_string(location.line) + ":" + std::to_string(location.column);
}

// "rule symbol path:line:column observed" for every measurement, in recording order.
inline std::vector<std::string> measurement_lines(const report::Report& report) {
    std::vector<std::string> lines;
    for (const auto& m : report.measurements) {
        lines.push_back(std::string(m.rule_id) + " " + std::string(m.symbol) + " " + where(m.location.location()) +
                        " " + std::string(m.observed));
    }
    return lines;
}

// "message @ path:line:column" (or the message alone), in recording order.
inline std::vector<std::string> error_lines(const report::Report& report) {
    std::vector<std::string> lines;
    for (const auto& error : report.errors) {
        lines.push_back(error.location ? error.message + " @ " + where(*error.location) : error.message);
    }
    return lines;
}

// Files written to a temporary tree and captured with the language's reference policy.
class Corpus {
public:
    Corpus(const std::string& language, const Files& files) {
        for (const auto& [path, text] : files) dir_.write("tree/" + path, text);
        auto captured = input::working_tree(dir_.path() + "/tree",
                                            testing::source_path("policies/" + language + "-v1.json"),
                                            policy::SelectionOptions{});
        if (!captured.ok()) throw std::runtime_error(captured.error());
        captured_ = std::move(*captured);
    }
    input::CapturedInput& captured() { return captured_; }
    report::Report scan() const { return portable::check(captured_.input, captured_.registry); }

private:
    testing::TempDir dir_;
    input::CapturedInput captured_;
};

}  // namespace varkle::portable_test
