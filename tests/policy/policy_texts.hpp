#pragma once
// Policy texts for tests: a valid policy for a built-in pack, with any member replaced by raw JSON.

#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "policy/registry.hpp"

namespace varkle::testing {

// Raw JSON per member; members left at their defaults give a valid policy.
struct PolicyText {
    std::string pack = "rust-v1";
    std::string schema_version = "2";
    std::optional<std::string> rule_pack;  // default: the pack id as a string
    std::string scanner_version = "\"0.5.0\"";
    std::optional<std::string> scope;           // default: the scope of the pack's language
    std::optional<std::string> default_groups;  // absent unless set
    std::string exclude_directories = "[\".git\", \"target\"]";
    std::string limits = "{\"maximum_files\": 100, \"maximum_pairs\": 1000, \"maximum_group_combinations\": 1000}";
    std::optional<std::string> rules;            // default: every rule of the pack at its reference values
    std::map<std::string, std::string> modes;    // rule id to mode text, for the default rules (default "report")
    std::map<std::string, std::string> entries;  // rule id to a raw entry replacing the default one
    std::string exceptions = "[]";
    std::string extra;  // raw members appended after the others, each starting with ","

    std::string text() const {
        auto registry = policy::registry(pack);
        if (!registry) throw std::runtime_error(registry.error());
        std::string out = "{\n  \"schema_version\": " + schema_version + ",\n";
        out += "  \"rule_pack\": " + rule_pack.value_or("\"" + pack + "\"") + ",\n";
        out += "  \"scanner_version\": " + scanner_version + ",\n";
        const std::string pack_scope(policy::language_row(registry->language).policy_scope);
        out += "  \"scope\": " + scope.value_or("\"" + pack_scope + "\"") + ",\n";
        if (default_groups) out += "  \"default_groups\": " + *default_groups + ",\n";
        out += "  \"exclude_directories\": " + exclude_directories + ",\n";
        out += "  \"limits\": " + limits + ",\n";
        out += "  \"rules\": " + rules.value_or(rules_text(*registry)) + ",\n";
        out += "  \"exceptions\": " + exceptions + extra + "\n}\n";
        return out;
    }

    std::string rules_text(const policy::Registry& registry) const {
        std::string out = "{";
        bool first = true;
        for (const policy::Rule& rule : registry.rules) {
            out += first ? "\n    " : ",\n    ";
            first = false;
            out += "\"" + rule.id + "\": ";
            if (auto entry = entries.find(rule.id); entry != entries.end()) {
                out += entry->second;
                continue;
            }
            auto mode = modes.find(rule.id);
            out += "{\"version\": " + std::to_string(rule.version) + ", \"mode\": \"" +
                   (mode == modes.end() ? "report" : mode->second) + "\", \"parameters\": {";
            bool first_parameter = true;
            for (const auto& [name, value] : rule.parameters) {
                if (!first_parameter) out += ", ";
                first_parameter = false;
                out += "\"" + name + "\": " + std::to_string(value);
            }
            out += "}}";
        }
        return out + "\n  }";
    }
};

}  // namespace varkle::testing
