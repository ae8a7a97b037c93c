#pragma once
// A captured Python scan with every rule of the pack active at its reference values, and evidence texts for it.

#include <map>
#include <stdexcept>
#include <string>

#include "input/digest.hpp"
#include "input/input.hpp"
#include "main/command_line.hpp"
#include "policy/parse.hpp"
#include "policy/registry.hpp"
#include "policy/policy_texts.hpp"

namespace varkle::evidence_test {

struct Scan {
    input::Input input;
    policy::Registry registry;
};

// `modes`: rule id to policy mode text ("required", "report", "off") for rules not left at "report".
inline Scan python_scan(std::map<std::string, std::string> modes = {}) {
    auto registry = policy::registry("python-v1");
    if (!registry) throw std::runtime_error(registry.error());
    testing::PolicyText text;
    text.pack = "python-v1";
    text.modes = std::move(modes);
    policy::SelectionOptions options;
    options.all_groups = true;
    auto policy = policy::parse_with_selection(text.text(), *registry, options);
    if (!policy) throw std::runtime_error(policy.error());
    Scan scan;
    scan.registry = *registry;
    scan.input.policy = *policy;
    // "ab", CR, LF, "cd", LF: lines of 3, 2 and 0 characters; a line of one two-byte character.
    scan.input.files = {{"a.py", "ab\r\ncd\n"}, {"pkg/b.py", "\xc3\xa9\n"}};
    scan.input.digest = input::digest({"evidence fixture"});
    scan.input.mode = "working_tree";
    return scan;
}

inline const std::string CONFIGURATION(64, 'a');

// One observation at a.py:1:1 with the given measurements (raw JSON object) and extra raw members.
inline std::string observation(const std::string& measurements, const std::string& symbol = "pkg.f",
                               const std::string& location = R"({"path":"a.py","line":1,"column":1})",
                               const std::string& related = R"("related_symbols":[],"related_locations":[])") {
    return R"({"symbol":")" + symbol + R"(","location":)" + location + "," + related +
           R"(,"measurements":)" + measurements + R"(,"evidence":{"tool":"t"}})";
}

inline std::string entry(const std::string& rule_id, const std::string& observations,
                         const std::string& provider = R"({"name":"cov","version":"1","configuration_sha256":")" +
                                                       CONFIGURATION + R"("})",
                         const std::string& complete = "true") {
    return R"({"rule_id":")" + rule_id + R"(","provider":)" + provider + R"(,"complete":)" + complete +
           R"(,"observations":[)" + observations + "]}";
}

inline std::string bundle(const Scan& scan, const std::string& providers, const std::string& schema = "1",
                          const std::string& pack = "python-v1") {
    return R"({"schema_version":)" + schema + R"(,"scanner_version":"0.5.0","rule_pack":")" + pack +
           R"(","input_sha256":")" + scan.input.digest + R"(","providers":[)" + providers + "]}";
}

}  // namespace varkle::evidence_test
