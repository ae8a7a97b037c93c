#pragma once
// What rules record: measurements, and for every matched measurement a finding with its evaluation,
// reviewer diagnostic, excerpts and (once a directive owns it) suppression. Fields are in written order.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/value.hpp"
#include "policy/policy.hpp"
#include "report/model/heap_optional.hpp"
#include "report/model/location.hpp"
#include "report/model/shared_text.hpp"

namespace varkle::report {

// The fixed reference-research instruction. Every instance holds the same five values.
struct ReferenceCheck {
    bool required = true;
    bool non_negotiable = true;
    std::string action;
    std::string required_before;
    std::string unavailable_action;

    friend bool operator==(const ReferenceCheck&, const ReferenceCheck&) = default;
};

// The constant instruction, filled with the reference-research texts.
ReferenceCheck reference_check();
// The same five values as a free-form object (coverage rows), keys in ascending order once written.
json::Value reference_check_value();

// What a rule hands over besides the primary symbol and location. `symbols[i]` is found at `locations[i]`.
struct FindingRelations {
    json::Value evidence;
    std::vector<std::string> symbols;
    std::vector<Location> locations;
};

// The texts after the id are the rule's, the same in each of its findings: kept once (`KeptText`).
struct FindingIdentity {
    std::string finding_id;  // "F000001"...; empty until the report is finished
    std::uint64_t measurement_index = 0;
    KeptText rule_id;
    std::uint32_t rule_version = 0;
    KeptText guidance_ref;
    KeptText smell_id;
    KeptText smell;
    KeptText category;
    KeptText pattern_type;
    KeptText certainty;
    policy::Mode policy_mode = policy::Mode::Off;
};

// The values as compact JSON texts, which the pool of the report shares with the records that repeat them.
struct Evaluation {
    KeptText metric;
    SharedText observed;
    KeptText match_condition;
    SharedText threshold;
    bool matched = false;
};

// The reviewer texts that every finding of one rule carries.
struct RuleTexts {
    std::string signal;
    std::string why_it_matters;
    std::string review;
    std::string remediation;
    std::string contract;       // link to the rule's section of its contract document
    std::string reference_url;  // the smell's catalog page
    ReferenceCheck reference_check;
};

// The headline and explanation are made from the finding when written (`Finding::headline`).
struct Diagnostic {
    // Built once per rule and shared by its findings: a finding is copied and sorted many times, its rule's
    // texts never change. Empty texts when unset.
    std::shared_ptr<const RuleTexts> rule;

    const RuleTexts& texts() const;
};

// One accepted source-local suppression directive.
struct Suppression {
    std::string suppression_id;  // "S000001"...
    std::string rule_id;
    std::string reason;
    Location directive_location;
    Location target_location;
    std::uint64_t target_end_line = 0;
    std::string state;  // "unused", "used" or "unverified_due_to_incomplete_rule"
};

// Bounded source around a location; shown by the text outputs, never written to the JSON report.
struct SourceLine {
    std::uint64_t line = 0;
    std::uint64_t display_start_column = 0;
    std::string text;
    bool truncated_before = false;
    bool truncated_after = false;

    friend bool operator==(const SourceLine&, const SourceLine&) = default;
};

struct SourceExcerpt {
    std::string path;
    std::uint64_t focus_line = 0;
    std::uint64_t focus_column = 0;
    std::vector<SourceLine> lines;

    friend bool operator==(const SourceExcerpt&, const SourceExcerpt&) = default;
};

// The identity fields are the finding's own: `finding.rule_id`, `finding.finding_id` and so on.
struct Finding : FindingIdentity {
    std::string symbol;
    Location location;
    std::vector<std::string> related_symbols;
    std::vector<Location> related_locations;
    HeapOptional<SourceExcerpt> source_excerpt;          // not written to the JSON report
    std::vector<SourceExcerpt> related_source_excerpts;  // not written
    std::uint64_t omitted_related_excerpts = 0;          // not written
    Evaluation evaluation;
    Diagnostic diagnostic;
    KeptText status;  // "violation", "indicator", or "ignored_match" once a suppression owns it
    bool blocking = false;
    HeapOptional<Suppression> suppression;
    std::string evidence = "null";  // as the rule handed it in, as compact JSON text; not written to the JSON report

    // The diagnostic's texts, made from the fields they repeat: kept in each finding they would be most of its
    // bytes. The headline names the status the finding was recorded with, which a suppression does not change.
    std::string headline() const;
    std::string explanation() const;
};

// Where a measurement was taken, as read from the report's list, which keeps the path.
struct MeasuredLocation {
    std::string_view path;
    std::uint64_t line = 0;
    std::uint64_t column = 0;

    Location location() const { return Location{std::string(path), line, column}; }
};

// The symbols related to a measurement, `symbols[i]` at `locations[i]`; few measurements have any.
struct MeasurementRelations {
    std::vector<std::string> symbols;
    std::vector<Location> locations;
};

// One completed evaluation of an enabled rule, matched or not, as read from the report's list (`Measurements`): its
// texts are views of the list's, valid while the list is.
struct Measurement {
    std::string_view rule_id;
    std::string_view symbol;
    MeasuredLocation location;
    const MeasurementRelations* relations = nullptr;  // none when there are no related symbols
    std::string_view observed;                        // compact JSON text
    bool matched = false;
    std::string_view evidence;  // normalised evidence as finished compact JSON text

    const std::vector<std::string>& related_symbols() const;
    const std::vector<Location>& related_locations() const;
};

// The one copy of a rule id, valid until the program ends. Rule ids are few; any thread may ask.
std::string_view kept_rule_id(std::string_view rule_id);

}  // namespace varkle::report
