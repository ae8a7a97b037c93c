#include "main/check_run.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "collectors/built_in_collectors.hpp"
#include "collectors/common/rule_language.hpp"
#include "collectors/model/portable_model.hpp"
#include "collectors/model/rust_model.hpp"
#include "evidence/apply.hpp"
#include "evidence/digest.hpp"
#include "evidence/parse.hpp"
#include "evidence/validate.hpp"
#include "input/staged.hpp"
#include "input/working_tree.hpp"
#include "main/counting_writer.hpp"
#include "main/distinct_files.hpp"
#include "main/kept_until_exit.hpp"
#include "main/released_on_thread.hpp"
#include "main/scanners.hpp"
#include "metrics/metrics.hpp"
#include "parallel/ordered_map.hpp"
#include "policy/language.hpp"
#include "report/excerpt.hpp"
#include "report/hook_summary.hpp"
#include "report/json_report.hpp"
#include "report/report.hpp"
#include "report/table/finding_log.hpp"
#include "report/table/table.hpp"
#include "suppressions/apply.hpp"
#include "suppressions/parse.hpp"
#include "sys/files.hpp"
#include "sys/output.hpp"

namespace varkle::cli {
namespace {

struct Captured {
    input::CapturedInput captured;
    std::optional<std::string> evidence;
    std::optional<input::StagedWorkTree> work_tree;  // a staged capture's
};

Result<Captured> capture(const CheckOptions& options) {
    if (options.source) {
        auto captured = input::working_tree(*options.source, options.policy_path, options.selection);
        if (!captured.ok()) return fail(captured.error());
        std::optional<std::string> evidence;
        if (options.evidence_path) {
            auto bytes = sys::read_named_file(*options.evidence_path);
            if (!bytes.ok()) return fail("cannot read provider evidence: " + bytes.error());
            evidence = std::move(*bytes);
        }
        return Captured{std::move(*captured), std::move(evidence), std::nullopt};
    }
    if (options.staged) {
        auto staged = input::staged(options.policy_path, options.evidence_path, options.selection);
        if (!staged.ok()) return fail(staged.error());
        return Captured{std::move(staged->captured), std::move(staged->evidence), std::move(staged->work_tree)};
    }
    return fail("select exactly one of --staged and --path");
}

struct LoadedEvidence {
    std::optional<evidence::EvidenceBundle> bundle;
    std::string digest;  // empty without an evidence file
};

// Evidence is parsed and validated completely before any scanning starts.
Result<LoadedEvidence> load_evidence(const std::optional<std::string>& bytes, const input::CapturedInput& captured) {
    LoadedEvidence loaded;
    if (!bytes) return loaded;
    auto parsed = evidence::parse(*bytes);
    if (!parsed.ok()) return fail(parsed.error());
    if (auto valid = evidence::validate(*parsed, captured.input, captured.registry); !valid.ok())
        return fail(valid.error());
    loaded.digest = evidence::digest(*bytes);
    loaded.bundle = std::move(*parsed);
    return loaded;
}

// The rule at which the built-in collectors will build their source model: the first that evidence::apply hands
// them (an enabled collector rule without supplied evidence) whose collector reads the model.
const policy::Rule* first_model_rule(const std::optional<evidence::EvidenceBundle>& bundle, const input::Input& input,
                                     const policy::Registry& registry) {
    std::set<std::string_view> supplied;
    if (bundle)
        for (const evidence::RuleEvidence& entry : bundle->providers) supplied.insert(entry.rule_id);
    for (const policy::Rule& rule : registry.rules) {
        if (!evidence::collector_rule(rule) || !input.policy.enabled(rule.id) || supplied.contains(rule.id)) continue;
        if (collectors::BuiltInCollectors::reads_model(rule)) return &rule;
    }
    return nullptr;
}

// The scan, then the evidence of the collector rules. The built-in collectors' source model goes with them (freed on
// a thread of its own while the check goes on), before the report is finished.
report::Report scan_with_evidence(const input::CapturedInput& captured, const LoadedEvidence& loaded,
                                  bool finding_log) {
    // The model for the collectors is made from the scan's own parses, while their trees are alive.
    std::optional<collectors::model::RustFileModels> rust_shares;
    std::optional<collectors::model::PortableFileModels> portable_shares;
    TreeHooks hooks;
    const policy::Rule* model_rule = first_model_rule(loaded.bundle, captured.input, captured.registry);
    if (model_rule != nullptr && collectors::model::reads_rust_model(*model_rule)) {
        rust_shares.emplace(captured.input);
        hooks.rust.part = [&rust_shares](std::size_t index, const rust::File& part) {
            rust_shares->add_part(index, part);
        };
        hooks.rust.end = [&rust_shares](std::size_t index, const std::optional<rust::ParseError>& error) {
            rust_shares->end(index, error);
        };
    } else if (model_rule != nullptr) {
        portable_shares.emplace(collectors::common::rule_language(*model_rule), captured.input);
        hooks.portable = [&portable_shares](std::size_t index, const treesitter::Parse* parse) {
            portable_shares->add(index, parse);
        };
    }
    report::Report report = scan(captured.input, captured.registry, hooks);
    report.set_provider_evidence_digest(loaded.digest);
    if (!finding_log) report.drop_finding_evidence();
    collectors::ModelBuilder build = collectors::model::source_model;
    if (rust_shares && rust_shares->complete())
        build = [&rust_shares](const policy::Rule&, const input::Input&) { return rust_shares->merge(); };
    if (portable_shares && portable_shares->complete())
        build = [&portable_shares](const policy::Rule&, const input::Input&) { return portable_shares->merge(); };
    auto collectors = std::make_unique<collectors::BuiltInCollectors>(captured.input, std::move(build));
    evidence::apply(loaded.bundle, captured.input, captured.registry, report, *collectors);
    release_on_thread(std::move(collectors));
    if (rust_shares) release_on_thread(std::move(rust_shares));
    if (portable_shares) release_on_thread(std::move(portable_shares));
    return report;
}

// Source excerpts are shown by the text outputs only (the table and the finding log), never by the JSON report; the
// evidence of a finding by the finding log only.
Result<report::Report> build_report(const input::CapturedInput& captured, const std::optional<std::string>& bytes,
                                    bool with_excerpts, bool finding_log) {
    auto loaded = load_evidence(bytes, captured);
    if (!loaded.ok()) return fail(loaded.error());
    report::Report report = scan_with_evidence(captured, *loaded, finding_log);
    suppressions::apply(report, suppressions::parse(captured.input.files, captured.registry));
    if (with_excerpts) report::attach_sources(report, captured.input.files);
    report.finish();
    return report;
}

// Writes the report whole under a temporary name; the caller commits the file.
Result<std::uint64_t> write_json_report(const report::Report& report, const std::string& path, BufferedFile& file) {
    if (auto opened = file.open(path); !opened.ok())
        return fail("cannot create report " + path + ": " + opened.error());
    CountingWriter counting(file);
    if (auto written = report::write_json(report, counting); !written.ok())
        return fail("cannot write report " + path + ": " + written.error());
    if (auto finished = counting.write("\n"); !finished.ok())
        return fail("cannot finish report " + path + ": " + finished.error());
    if (auto flushed = file.finish(); !flushed.ok())
        return fail("cannot flush report " + path + ": " + flushed.error());
    return counting.bytes();
}

// Writes the log whole under a temporary name; the caller commits the file.
Result<void> write_finding_log(const report::Report& report, const std::string& path, BufferedFile& file) {
    if (auto opened = file.open(path); !opened.ok())
        return fail("cannot create finding log " + path + ": " + opened.error());
    auto written = report::table::write_finding_log(report, [&file](std::string_view bytes) { return file.write(bytes); });
    if (written.ok()) written = file.finish();
    if (!written.ok()) return fail("cannot write finding log " + path + ": " + written.error());
    return {};
}

Result<std::uint64_t> print_report(const report::Report& report, const std::optional<std::string>& format) {
    if (format && *format == "json") {
        StandardOutput out;
        CountingWriter counting(out);
        if (auto written = report::write_json(report, counting); !written.ok()) return fail(written.error());
        if (auto finished = counting.write("\n"); !finished.ok()) return fail(finished.error());
        if (auto flushed = out.flush(); !flushed.ok()) return fail(flushed.error());
        return counting.bytes();
    }
    report::table::print_table(report);
    return std::uint64_t{0};
}

// Standard output lost bytes of the table or the hook summary: the check ends there, like any failed output.
Result<void> printed_whole() {
    sys::flush_stdout();
    if (auto lost = sys::stdout_failure()) return fail(*lost);
    return {};
}

// The report file and the finding log are each written whole before either takes its name, so that a failure of
// either (a full disk) leaves both earlier files as they were: the two always come from the same check.
Result<std::uint64_t> emit_report(const report::Report& report, const CheckOptions& options) {
    BufferedFile report_file;
    BufferedFile log_file;
    std::optional<std::uint64_t> file_bytes;
    if (options.report_path) {
        auto written = write_json_report(report, *options.report_path, report_file);
        if (!written.ok()) return written;
        file_bytes = *written;
    }
    if (options.log_path) {
        auto written = write_finding_log(report, *options.log_path, log_file);
        if (!written.ok()) return fail(written.error());
    }
    if (options.report_path) {
        if (auto placed = report_file.commit(); !placed.ok())
            return fail("cannot flush report " + *options.report_path + ": " + placed.error());
    }
    if (options.log_path) {
        if (auto placed = log_file.commit(); !placed.ok())
            return fail("cannot write finding log " + *options.log_path + ": " + placed.error());
    }
    std::uint64_t stdout_bytes = 0;
    if (report::standard_output_choice(options.log_path.has_value(), options.format) ==
        report::StandardOutput::hook_summary) {
        report::print_hook_summary(report, *options.log_path, options.report_path);
    } else {
        auto printed = print_report(report, options.format);
        if (!printed.ok()) return printed;
        stdout_bytes = *printed;
    }
    if (auto whole = printed_whole(); !whole.ok()) return fail(whole.error());
    return file_bytes ? *file_bytes : stdout_bytes;
}

// The outputs in their order, each written in place compared with the inputs once more.
Result<void> write_outputs(const report::Report& report, const CheckOptions& options, const Captured& captured) {
    InputsSparedInPlace spared(options, captured.captured, captured.work_tree);  // not const: it keeps the refusal met
    auto json_bytes = emit_report(report, options);
    if (!json_bytes.ok()) return fail(spared.message(json_bytes.error()));
    if (auto written = metrics::write(*json_bytes); !written.ok()) return fail(spared.message(written.error()));
    return {};
}

}  // namespace

Result<int> check(const CheckOptions& options) {
    if (auto distinct = distinct_outputs(options); !distinct.ok()) return fail(distinct.error());
    metrics::reset();
    auto captured = capture(options);
    if (!captured.ok()) return fail(captured.error());
    if (auto spared = outputs_spare_inputs(options, captured->captured, captured->work_tree); !spared.ok())
        return fail(spared.error());
    std::uint64_t source_bytes = 0;
    for (const auto& [path, text] : captured->captured.input.files) source_bytes += text.size();
    const parallel::SerialForSmallInput serial(
        source_bytes < policy::language_row(captured->captured.registry.language).serial_below_bytes);
    metrics::add(metrics::Counter::Files, captured->captured.input.files.size());
    const bool text_output = options.log_path || options.format != "json";
    auto report = build_report(captured->captured, captured->evidence, text_output, options.log_path.has_value());
    if (!report.ok()) return fail(report.error());
    if (auto written = write_outputs(*report, options, *captured); !written.ok()) return fail(written.error());
    const int status = report->exit();
    wait_for_releases();
    keep_until_exit(std::move(*report));
    keep_until_exit(std::move(*captured));
    return status;
}

}  // namespace varkle::cli
