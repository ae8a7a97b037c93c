#pragma once
// Reviewer guidance: for every rule of a pack, the smell it detects, how far its detection can be trusted
// and four short texts for the reviewer. Read from the built-in guidance packs and checked against the
// registry; a failed check is a defect of the built-in data, never a report error.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "policy/registry.hpp"
#include "policy/when_to_ignore.hpp"
#include "sys/result.hpp"

namespace varkle::report::guidance {

using policy::SMELL_REFERENCE_PREFIX;

// The fixed reference-research instruction attached to every finding, smell result and coverage row.
inline constexpr std::string_view REFERENCE_RESEARCH_ACTION = "perform_external_research_call_to_reference_url";
inline constexpr std::string_view REFERENCE_RESEARCH_REQUIRED_BEFORE = "review_remediation_or_suppression";
inline constexpr std::string_view REFERENCE_RESEARCH_UNAVAILABLE_ACTION =
    "report_reference_research_incomplete_and_do_not_review_remediate_or_suppress";

struct Guidance {
    std::string rule_id;
    std::string smell_id;
    std::string smell;
    std::string category;
    std::string pattern_type;
    std::string reference_url;
    std::string certainty;
    std::string signal;
    std::string why_it_matters;
    std::string review;  // keeps the "{reference_url}" placeholder
    std::string remediation;

    bool operator==(const Guidance&) const = default;
};

// One entry of the portable pack: the rule name after the language, then the fields of Guidance from
// smell_id on.
struct GuidanceTemplate {
    std::string rule_suffix;
    std::string smell_id;
    std::string smell;
    std::string category;
    std::string pattern_type;
    std::string reference_url;
    std::string certainty;
    std::string signal;
    std::string why_it_matters;
    std::string review;
    std::string remediation;
};

// One Guidance per registry rule, keyed by rule id. Stops the program (an internal error) when the
// built-in guidance does not match the registry.
std::map<std::string, Guidance> guidance(const policy::Registry& registry);

// guidance() over given pack texts, reporting the defect as a message instead of stopping.
Result<std::map<std::string, Guidance>> guidance_from_texts(const policy::Registry& registry,
                                                           std::string_view rust_pack_text,
                                                           std::string_view portable_pack_text);

// The review text to show: the reference address in place of every "{reference_url}", and the research
// phrase widened to cover suppressions.
std::string research_gated_review(std::string_view reference_url, std::string_view review);

}  // namespace varkle::report::guidance
