// The JSON report, streamed in document order. Records go out in declared field order; free-form values
// (coverage rows, provider identities, observed values and thresholds) with their keys in ascending order.

#include "report/json_report.hpp"

#include <algorithm>
#include <charconv>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "json/writer.hpp"
#include "parallel/ordered_runs.hpp"
#include "policy/policy.hpp"
#include "policy/selection_json.hpp"
#include "report/report.hpp"

namespace varkle::report {

namespace {

// Collects tokens in a bounded buffer and hands full chunks to the sink, so memory stays constant whatever
// the size of the report.
class Stream {
public:
    // writer_ is built on buffer_, which works only because buffer_ is declared before writer_ and
    // so is constructed first; every token the writer makes lands in buffer_ until drain hands it
    // on.
    explicit Stream(ByteSink& sink) : sink_(sink), writer_(buffer_) {}

    // Callers write tokens through this writer and call drain between elements; nothing reaches
    // the sink except through drain or pass_through.
    json::Writer& out() { return writer_; }

    // False once a write has failed; the document then stops.
    [[nodiscard]] bool drain(bool everything = false) {
        if (!status_.ok()) return false;
        // Without everything, a buffer under CHUNK is kept: at 40 KB drain() returns true and
        // writes nothing, while at 70 KB it writes all 70 KB at once. drain(true) writes whatever
        // is there.
        if (buffer_.empty() || (!everything && buffer_.size() < CHUNK)) return true;
        status_ = sink_.write(buffer_);
        // The buffer is cleared even when the write fails; the failed status stays, so every later
        // drain returns false at its first check.
        buffer_.clear();
        return status_.ok();
    }

    // A long run of the document, already written elsewhere, handed to the sink as it is instead of being copied
    // into the buffer first. The writer adds the separator that the run needs.
    [[nodiscard]] bool pass_through(std::string_view text) {
        // The separator goes into the buffer, and the buffer is flushed before the run, so the
        // sink gets the earlier tokens, then the separator, then the run, in document order.
        writer_.raw("");
        if (!drain(true)) return false;
        status_ = sink_.write(text);
        return status_.ok();
    }

    Result<void> status() const { return status_; }

private:
    // The size at which drain hands the buffer on. It bounds the buffer only between elements,
    // because one element is written whole before the next drain, so a chunk can exceed it by one
    // element.
    static constexpr std::size_t CHUNK = 64 * 1024;

    ByteSink& sink_;
    std::string buffer_;
    json::Writer writer_;
    Result<void> status_;
};

// Writes no drain of its own, so the whole array stays in the buffer until the caller's next
// drain.
void texts(json::Writer& w, const std::vector<std::string>& values) {
    w.begin_array();
    for (const std::string& value : values) w.string(value);
    w.end_array();
}

// Also used by written_rule_texts to fill a separate string, so a finding's reference_check has
// the same bytes as a smell result's.
void write_reference_check(json::Writer& w, const ReferenceCheck& value) {
    w.begin_object();
    w.key("required").boolean(value.required);
    w.key("non_negotiable").boolean(value.non_negotiable);
    w.key("action").string(value.action);
    w.key("required_before").string(value.required_before);
    w.key("unavailable_action").string(value.unavailable_action);
    w.end_object();
}

void history_scope(json::Writer& w, const HistoryScope& value) {
    w.begin_object();
    w.key("available").boolean(value.available);
    w.key("commit_count").u64(value.commit_count);
    w.key("maximum_commits").u64(value.maximum_commits);
    w.end_object();
}

void summary(json::Writer& w, const ReportSummary& value) {
    w.begin_object();
    w.key("verdict").string(value.verdict);
    w.key("implementations").u64(value.implementations);
    w.key("unowned_files").u64(value.unowned_files);
    w.key("total_smell_patterns").u64(value.total_smell_patterns);
    w.key("matched_smell_patterns").u64(value.matched_smell_patterns);
    w.key("blocking_smell_patterns").u64(value.blocking_smell_patterns);
    w.key("review_smell_patterns").u64(value.review_smell_patterns);
    w.key("error_smell_patterns").u64(value.error_smell_patterns);
    w.key("matched_smell_ids");
    texts(w, value.matched_smell_ids);
    w.key("total_measurements").u64(value.total_measurements);
    w.key("total_findings").u64(value.total_findings);
    w.key("matched_findings").u64(value.matched_findings);
    w.key("blocking_findings").u64(value.blocking_findings);
    w.key("ignored_findings").u64(value.ignored_findings);
    w.key("review_signals").u64(value.review_signals);
    w.key("within_pattern_limits").u64(value.within_pattern_limits);
    w.key("matched_rule_ids");
    texts(w, value.matched_rule_ids);
    w.key("error_count").u64(value.error_count);
    w.end_object();
}

void smell_result(json::Writer& w, const SmellResult& value) {
    w.begin_object();
    w.key("smell_id").string(value.smell_id);
    w.key("smell").string(value.smell);
    w.key("category").string(value.category);
    w.key("reference_url").string(value.reference_url);
    w.key("reference_check");
    write_reference_check(w, value.reference_check);
    w.key("applicability").string(value.applicability);
    // state and coverage_status go through as_str and are written as text.
    w.key("state").string(as_str(value.state));
    w.key("interpretation").string(value.interpretation);
    w.key("coverage_status").string(as_str(value.coverage_status));
    w.key("evaluated_measurements").u64(value.evaluated_measurements);
    w.key("matched_findings").u64(value.matched_findings);
    w.key("blocking_findings").u64(value.blocking_findings);
    w.key("ignored_findings").u64(value.ignored_findings);
    w.key("review_signals").u64(value.review_signals);
    w.key("within_pattern_limits").u64(value.within_pattern_limits);
    w.key("affected_files").u64(value.affected_files);
    w.key("affected_symbols").u64(value.affected_symbols);
    w.key("measured_rule_ids");
    texts(w, value.measured_rule_ids);
    w.key("matched_rule_ids");
    texts(w, value.matched_rule_ids);
    w.key("pending_rule_ids");
    texts(w, value.rule_status.pending_rule_ids);
    w.key("disabled_rule_ids");
    texts(w, value.rule_status.disabled_rule_ids);
    w.key("excluded_rule_ids");
    texts(w, value.rule_status.excluded_rule_ids);
    w.key("incomplete_rule_ids");
    texts(w, value.rule_status.incomplete_rule_ids);
    w.key("matched_finding_indices").begin_array();
    for (std::uint64_t index : value.matched_finding_indices) w.u64(index);
    w.end_array();
    w.end_object();
}

// The lists below drain as they go and return false once a write has failed: the document then stops where it is,
// with its records left open, so every caller returns at once without writing another token.
[[nodiscard]] bool smell_results(Stream& stream, const std::vector<SmellResult>& values) {
    // Drains after each smell result, so a long list holds about one CHUNK plus one result in the
    // buffer at most.
    stream.out().begin_array();
    for (const SmellResult& value : values) {
        smell_result(stream.out(), value);
        if (!stream.drain()) return false;
    }
    stream.out().end_array();
    // This drain can still leave a short tail in the buffer; only the drain(true) in write_json
    // forces the rest out.
    return stream.drain();
}

void implementation_summary(json::Writer& w, const ImplementationSummary& value) {
    w.begin_object();
    w.key("verdict").string(value.verdict);
    w.key("total_smell_patterns").u64(value.total_smell_patterns);
    w.key("matched_smell_patterns").u64(value.matched_smell_patterns);
    w.key("blocking_smell_patterns").u64(value.blocking_smell_patterns);
    w.key("ignored_smell_patterns").u64(value.ignored_smell_patterns);
    w.key("review_smell_patterns").u64(value.review_smell_patterns);
    w.key("error_smell_patterns").u64(value.error_smell_patterns);
    w.key("matched_smell_ids");
    texts(w, value.matched_smell_ids);
    w.end_object();
}

// Each implementation is an object whose smell_results list drains inside it, so the buffer can be
// handed on while the object is still open.
[[nodiscard]] bool implementation_results(Stream& stream, const std::vector<ImplementationResult>& values) {
    json::Writer& w = stream.out();
    w.begin_array();
    for (const ImplementationResult& value : values) {
        w.begin_object();
        w.key("implementation_id").string(value.implementation_id);
        w.key("implementation_root");
        // An implementation without a root gets null for implementation_root, not an empty string.
        if (value.implementation_root) {
            w.string(*value.implementation_root);
        } else {
            w.null();
        }
        w.key("ownership").string(value.ownership);
        w.key("implementation_types");
        texts(w, value.implementation_types);
        w.key("runtime_types");
        texts(w, value.runtime_types);
        w.key("runtime_manifests");
        texts(w, value.runtime_manifests);
        w.key("scanned_files").u64(value.scanned_files);
        w.key("summary");
        implementation_summary(w, value.summary);
        w.key("smell_results");
        // On failure the implementation object and the outer array are left open, and the caller
        // stops as well.
        if (!smell_results(stream, value.smell_results)) return false;
        w.end_object();
        if (!stream.drain()) return false;
    }
    w.end_array();
    return stream.drain();
}

void when_to_ignore(json::Writer& w, const policy::WhenToIgnore& value) {
    w.begin_object();
    w.key("guidance_ref").string(value.guidance_ref);
    w.key("smell_id").string(value.smell_id);
    w.key("version").u64(value.version);
    w.key("provenance").string(value.provenance);
    w.key("source_url").string(value.source_url);
    w.key("checked_on").string(value.checked_on);
    w.key("items");
    texts(w, value.items);
    w.end_object();
}

// Used both in the streamed document and in append_finding, where the writer appends to the
// finding's own text.
void suppression(json::Writer& w, const Suppression& value) {
    w.begin_object();
    w.key("suppression_id").string(value.suppression_id);
    w.key("rule_id").string(value.rule_id);
    w.key("reason").string(value.reason);
    w.key("directive_location");
    write_location_json(w, value.directive_location);
    w.key("target_location");
    write_location_json(w, value.target_location);
    w.key("target_end_line").u64(value.target_end_line);
    w.key("state").string(value.state);
    w.end_object();
}

using json::append_integer;

// A `Location` or a `MeasuredLocation`.
template <typename At>
void append_location(std::string& out, const At& value) {
    // Both location types supply path, line and column under these names; the template needs
    // nothing else of them.
    append_location_json(out, value.path, value.line, value.column);
}

// The "related_symbols" and "related_locations" members.
void append_relations(std::string& out, const std::vector<std::string>& symbols,
                      const std::vector<Location>& locations) {
    // Both members are always present, even when empty: a measurement with no relations gives
    // ,"related_symbols":[],"related_locations":[].
    out += R"(,"related_symbols":[)";
    bool first = true;
    for (const std::string& symbol : symbols) {
        // std::exchange returns the old flag and sets it to false, so a comma goes before every
        // element but the first: for a and b the text is "a","b".
        if (!std::exchange(first, false)) out += ',';
        json::append_quoted(out, symbol);
    }
    out += R"(],"related_locations":[)";
    first = true;
    for (const Location& related : locations) {
        if (!std::exchange(first, false)) out += ',';
        append_location(out, related);
    }
    out += ']';
}

// A measurement as compact JSON, appended straight to the text: the same bytes a writer makes key by key, without
// its checks and separators per key, which were most of the cost of a report's most numerous records.
void append_measurement(std::string& out, const Measurement& value) {
    // The measurement's object opens here; the evaluation object closes inline, and the final
    // brace closes this one.
    out += R"({"rule_id":)";
    json::append_quoted(out, value.rule_id);
    out += R"(,"symbol":)";
    json::append_quoted(out, value.symbol);
    out += R"(,"location":)";
    append_location(out, value.location);
    append_relations(out, value.related_symbols(), value.related_locations());
    out += R"(,"evaluation":{"observed":)";
    // observed and evidence are appended as they are, not quoted, so they must already hold JSON
    // values; the rule id and symbol are quoted above.
    out += value.observed;
    out += value.matched ? R"(,"matched":true},"evidence":)" : R"(,"matched":false},"evidence":)";
    out += value.evidence;
    out += '}';
}

// The texts every finding of one rule carries, written once as JSON values: they are most of a finding's bytes.
struct WrittenRuleTexts {
    // Each string member holds a quoted JSON string made by json::quote, ready to be appended
    // after its key.
    std::string signal;
    std::string why_it_matters;
    std::string review;
    std::string remediation;
    std::string contract;
    std::string reference_url;
    // A whole JSON object written by write_reference_check, not a quoted string.
    std::string reference_check;
};

using WrittenTexts = std::map<const RuleTexts*, WrittenRuleTexts>;

// reference_check starts empty and is then filled in place by a writer over that member.
WrittenRuleTexts written_rule_texts(const RuleTexts& rule) {
    WrittenRuleTexts written{json::quote(rule.signal),   json::quote(rule.why_it_matters), json::quote(rule.review),
                             json::quote(rule.remediation), json::quote(rule.contract), json::quote(rule.reference_url),
                             {}};
    json::Writer w(written.reference_check);
    write_reference_check(w, rule.reference_check);
    return written;
}

// Keyed by the address of each RuleTexts, so findings that share one RuleTexts object share one
// entry, while two separate objects with equal texts are each written.
WrittenTexts written_texts(const Findings& findings) {
    WrittenTexts written;
    for (const Finding& finding : findings) {
        const RuleTexts& rule = finding.diagnostic.texts();
        // Checking contains first means written_rule_texts runs once per rule, not once per
        // finding.
        if (!written.contains(&rule)) written.emplace(&rule, written_rule_texts(rule));
    }
    return written;
}

// A finding as compact JSON, appended straight to the text as measurements are (`append_measurement`).
void append_finding(std::string& out, const Finding& value, const WrittenTexts& written) {
    // The key passed in already carries its leading punctuation; the field is appended quoted
    // after it.
    const auto text = [&out](std::string_view key, std::string_view field) {
        out += key;
        json::append_quoted(out, field);
    };
    text(R"({"finding_id":)", value.finding_id);
    out += R"(,"measurement_index":)";
    // Integers are appended bare, as JSON numbers.
    append_integer(out, value.measurement_index);
    text(R"(,"rule_id":)", value.rule_id);
    out += R"(,"rule_version":)";
    append_integer(out, value.rule_version);
    text(R"(,"guidance_ref":)", value.guidance_ref);
    text(R"(,"smell_id":)", value.smell_id);
    text(R"(,"smell":)", value.smell);
    text(R"(,"category":)", value.category);
    text(R"(,"pattern_type":)", value.pattern_type);
    text(R"(,"certainty":)", value.certainty);
    text(R"(,"policy_mode":)", policy::mode_text(value.policy_mode));
    text(R"(,"symbol":)", value.symbol);
    out += R"(,"location":)";
    append_location(out, value.location);
    append_relations(out, value.related_symbols, value.related_locations);
    text(R"(,"evaluation":{"metric":)", value.evaluation.metric);
    out += R"(,"observed":)";
    // observed and threshold are appended as they are, so they must already be JSON values.
    out += value.evaluation.observed;
    text(R"(,"match_condition":)", value.evaluation.match_condition);
    out += R"(,"threshold":)";
    out += value.evaluation.threshold;
    out += value.evaluation.matched ? R"(,"matched":true})" : R"(,"matched":false})";
    // at finds the entry that written_texts made for this finding's RuleTexts; a finding whose
    // texts had no entry would make at throw std::out_of_range.
    const WrittenRuleTexts& rule = written.at(&value.diagnostic.texts());
    // Opens the diagnostic object, which the leading brace of the status key closes further down.
    text(R"(,"diagnostic":{"headline":)", value.headline());
    text(R"(,"explanation":)", value.explanation());
    // Already JSON, made once per rule.
    const std::pair<std::string_view, const std::string*> rule_texts[] = {
        {R"(,"signal":)", &rule.signal},
        {R"(,"why_it_matters":)", &rule.why_it_matters},
        {R"(,"review":)", &rule.review},
        {R"(,"remediation":)", &rule.remediation},
        {R"(,"contract":)", &rule.contract},
        {R"(,"reference_url":)", &rule.reference_url},
        {R"(,"reference_check":)", &rule.reference_check}};
    // Appends each key with its ready-made JSON value, in the order of the table above.
    for (const auto& [key, field] : rule_texts) out.append(key).append(*field);
    text(R"(},"status":)", value.status.view());
    out += value.blocking ? R"(,"blocking":true,"suppression":)" : R"(,"blocking":false,"suppression":)";
    if (value.suppression) {
        // A writer over out appends the suppression object in place, right after its key.
        json::Writer w(out);
        suppression(w, *value.suppression);
    } else {
        out += "null";
    }
    out += '}';
}

// Writes one list element by element, draining between elements.
template <typename Values, typename F>
[[nodiscard]] bool list(Stream& stream, const Values& values, F&& element) {
    // The same drain-between-elements shape as smell_results, for any element writer that takes a
    // json::Writer and one element.
    stream.out().begin_array();
    for (const auto& value : values) {
        element(stream.out(), value);
        if (!stream.drain()) return false;
    }
    stream.out().end_array();
    return stream.drain();
}

// Elements of one run are written together on one core; the long lists of a large report are most of its bytes.
// A run of measurements, or of findings (ten times the bytes each), is some 100 KB of text.
constexpr std::size_t MEASUREMENTS_PER_RUN = 256;
constexpr std::size_t FINDINGS_PER_RUN = 32;

// The same text as `list`, with runs of elements written on every core (only a few held at once: the text waiting
// to be handed over would otherwise be the peak of the whole check). Each element is appended to its run's text by
// `append(text, element)`.
template <typename Values, typename F>
[[nodiscard]] bool parallel_appended_list(Stream& stream, const Values& values, std::size_t per_run, F&& append) {
    // A list that fits in one run is written serially. For example, 200 measurements with a run of
    // 256 go through list: each element is built in its own string and given to the writer raw, so
    // the writer places the commas.
    if (values.size() <= per_run) {
        return list(stream, values, [&append](json::Writer& w, const auto& value) {
            std::string text;
            append(text, value);
            w.raw(text);
        });
    }
    stream.out().begin_array();
    // ordered_runs gets the count and the run size. The first lambda builds one run's text from
    // the range [first, end) and may run on any core, so append must only read shared data. The
    // second lambda hands each run's text to the stream.
    const bool passed = parallel::ordered_runs(
        values.size(), per_run,
        [&](std::size_t first, std::size_t end) {
            std::string text;
            for (std::size_t i = first; i < end; ++i) {
                // Commas go only between elements inside a run; the comma before a run comes from
                // the writer call in pass_through.
                if (i != first) text += ',';
                append(text, values[i]);
            }
            return text;
        },
        [&](const std::string& text) { return stream.pass_through(text); });
    // On failure the array stays open, as it does in list.
    if (!passed) return false;
    stream.out().end_array();
    return stream.drain();
}

// Keys go out in a fixed order. Each long list returns at once on failure, leaving the object
// open, and write_json then reports the failed status.
void document(Stream& stream, const Report& report) {
    json::Writer& w = stream.out();
    const ReportMetadata& metadata = report.metadata;
    w.begin_object();
    w.key("report_schema_version").u64(metadata.report_schema_version);
    w.key("scanner_version").string(metadata.scanner_version);
    w.key("rule_pack").string(metadata.rule_pack);
    w.key("language").string(metadata.language);
    w.key("source_mode").string(metadata.source_mode);
    w.key("scope").string(metadata.scope);
    w.key("ownership_scope").string(metadata.ownership_scope);
    w.key("limitations");
    texts(w, metadata.limitations);
    w.key("history_scope");
    history_scope(w, metadata.history_scope);
    w.key("input_sha256").string(metadata.input_sha256);
    w.key("provider_evidence_sha256").string(metadata.provider_evidence_sha256);
    w.key("implementation_sha256").string(metadata.implementation_sha256);

    w.key("scanned_files");
    if (!list(stream, report.scanned_files, [](json::Writer& o, const std::string& path) { o.string(path); })) return;
    w.key("excluded_directories");
    texts(w, report.excluded_directories);
    // selection_json gives ready JSON text, inserted raw after its key.
    w.key("policy_selection").raw(policy::selection_json(report.policy_selection));
    w.key("summary");
    summary(w, report.summary);
    w.key("implementation_results");
    if (!implementation_results(stream, report.implementation_results)) return;
    w.key("smell_results");
    if (!smell_results(stream, report.smell_results)) return;
    w.key("coverage");
    // Each coverage row is turned into a json::Value by coverage_value and written whole by the
    // writer.
    if (!list(stream, report.coverage, [](json::Writer& o, const CoverageRow& row) { o.value(coverage_value(row)); })) {
        return;
    }

    w.key("guidance_catalog");
    if (!list(stream, report.guidance_catalog, when_to_ignore)) return;
    w.key("evidence_provider_catalog");
    if (!list(stream, report.evidence_provider_catalog, [](json::Writer& o, const json::Value& v) { o.value(v); })) {
        return;
    }
    w.key("suppressions");
    if (!list(stream, report.suppressions, suppression)) return;
    w.key("measurements");
    if (!parallel_appended_list(stream, report.measurements, MEASUREMENTS_PER_RUN, append_measurement)) return;
    w.key("findings");
    // Built after the measurements are out and before the findings are written on many cores, so
    // those cores only read the finished map.
    const WrittenTexts written = written_texts(report.findings);
    if (!parallel_appended_list(stream, report.findings, FINDINGS_PER_RUN,
                                [&written](std::string& out, const Finding& f) { append_finding(out, f, written); })) {
        return;
    }
    w.key("errors");
    // Only the message of each error is written.
    if (!list(stream, report.errors, [](json::Writer& o, const ReportError& e) { o.string(e.message); })) return;
    w.end_object();
}

// Keeps the whole document in the caller's string; its write never fails.
class StringSink : public ByteSink {
public:
    explicit StringSink(std::string& out) : out_(out) {}
    Result<void> write(std::string_view bytes) override {
        out_.append(bytes);
        return {};
    }

private:
    std::string& out_;
};

}  // namespace

Result<void> write_json(const Report& report, ByteSink& sink) {
    Stream stream(sink);
    // document can leave bytes in the buffer; this drain(true) hands the rest on, or writes
    // nothing if a write has already failed.
    document(stream, report);
    (void)stream.drain(true);  // its failure is the status
    return stream.status();
}

std::string json_document(const Report& report) {
    std::string out;
    StringSink sink(out);
    (void)write_json(report, sink);  // a string sink never fails
    return out;
}

}  // namespace varkle::report
