#pragma once
// A provider evidence file in memory, and the observation record that built-in collectors produce as well.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "evidence_evaluators/evaluation.hpp"
#include "json/value.hpp"
#include "report/model/location.hpp"

namespace varkle::evidence {

// One measured candidate of one rule. Related symbols and locations pair up position by position.
struct Observation {
    std::string symbol;
    report::Location location;
    std::vector<std::string> related_symbols;
    std::vector<report::Location> related_locations;
    evidence_evaluators::Measurements measurements;
    json::Value evidence;  // untrusted trace data; never decides a match
    // The evidence as compact JSON text instead, when a collector gives many observations the same evidence: held
    // once for all of them. `evidence` is then null.
    std::shared_ptr<const std::string> shared_evidence;
};

struct Provider {
    std::string name;
    std::string version;
    std::string configuration_sha256;
};

struct RuleEvidence {
    std::string rule_id;
    Provider provider;
    bool complete = false;
    std::vector<Observation> observations;
};

struct EvidenceBundle {
    std::uint32_t schema_version = 0;
    std::string scanner_version;
    std::string rule_pack;
    std::string input_sha256;
    std::vector<RuleEvidence> providers;
};

}  // namespace varkle::evidence
