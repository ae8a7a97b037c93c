/*
 * Parses the two built-in guidance packs with the JSON reader. Each pack is a top-level array of
 * records, and every record field is read as a string into the matching member of Guidance or
 * GuidanceTemplate. Handlers are keyed by field name and fill a local value that is returned once
 * the record is read, while reader failures come back through Result.
 */
#include "report/guidance/guidance_read.hpp"

#include "json/reader.hpp"

namespace varkle::report::guidance {
namespace {

// Each Rust pack record names the full rule id itself.
Guidance read_entry(json::Reader& r) {
    Guidance g;
    r.record("Guidance", {
                             {"rule_id", [&] { g.rule_id = r.string(); }},
                             {"smell_id", [&] { g.smell_id = r.string(); }},
                             {"smell", [&] { g.smell = r.string(); }},
                             {"category", [&] { g.category = r.string(); }},
                             {"pattern_type", [&] { g.pattern_type = r.string(); }},
                             {"reference_url", [&] { g.reference_url = r.string(); }},
                             {"certainty", [&] { g.certainty = r.string(); }},
                             {"signal", [&] { g.signal = r.string(); }},
                             {"why_it_matters", [&] { g.why_it_matters = r.string(); }},
                             {"review", [&] { g.review = r.string(); }},
                             {"remediation", [&] { g.remediation = r.string(); }},
                         });
    return g;
}

// Only the rule suffix is stored; guidance.cpp prefixes it with the language row's name.
GuidanceTemplate read_template(json::Reader& r) {
    GuidanceTemplate t;
    r.record("GuidanceTemplate", {
                                     {"rule_suffix", [&] { t.rule_suffix = r.string(); }},
                                     {"smell_id", [&] { t.smell_id = r.string(); }},
                                     {"smell", [&] { t.smell = r.string(); }},
                                     {"category", [&] { t.category = r.string(); }},
                                     {"pattern_type", [&] { t.pattern_type = r.string(); }},
                                     {"reference_url", [&] { t.reference_url = r.string(); }},
                                     {"certainty", [&] { t.certainty = r.string(); }},
                                     {"signal", [&] { t.signal = r.string(); }},
                                     {"why_it_matters", [&] { t.why_it_matters = r.string(); }},
                                     {"review", [&] { t.review = r.string(); }},
                                     {"remediation", [&] { t.remediation = r.string(); }},
                                 });
    return t;
}

}  // namespace

// The outer lambda reads the array, calling read_entry with the same reader for each element.
Result<std::vector<Guidance>> read_rust_guidance(std::string_view text) {
    return json::read(text, [](json::Reader& r) { return r.vector<Guidance>([&] { return read_entry(r); }); });
}

Result<std::vector<GuidanceTemplate>> read_portable_guidance(std::string_view text) {
    return json::read(text,
                      [](json::Reader& r) { return r.vector<GuidanceTemplate>([&] { return read_template(r); }); });
}

}  // namespace varkle::report::guidance
