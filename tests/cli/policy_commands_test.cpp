/*
 * Runs the varkle command line on the `policy show` and `contracts validate` commands and checks
 * status, stdout and stderr together. Expected show outputs come from fixture files in which an
 * "@guidance id@" placeholder is expanded from the python-v1 registry's guidance catalog, so a
 * change to a guidance text needs no fixture edit. Selector tests derive the expected table from
 * the plain one by rewriting each row's Selected column and the active count. Validation tests
 * start from a PolicyText, change one or two members per case, write it to a temporary folder and
 * expect exactly one message with status 2 and empty stdout.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "json/reader.hpp"
#include "policy/policy_texts.hpp"
#include "policy/registry.hpp"
#include "support/cli.hpp"

namespace varkle {
namespace {

using testing::CliRun;
using testing::PolicyText;
using testing::run_varkle;
using testing::TempDir;

// Resolved through testing::source_path; show_in_fixtures runs the command in this folder so that
// the relative "show-policy.json" is found there.
const std::string FIXTURES = "tests/fixtures/policy";

// Splits on '\n' with no empty last element when the text ends in a newline: "a\nb\n" gives
// {"a","b"}, "a\n\nb" gives {"a","","b"}, and empty text gives no lines.
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        // When no newline is left, end is text.size(), so start passes the end and the loop stops.
        start = end + 1;
    }
    return lines;
}

const policy::WhenToIgnore& guidance(const std::string& smell_id) {
    // A function-local static, so the registry is built once for every test in the process.
    static const policy::Registry registry = *policy::registry("python-v1");
    for (const policy::WhenToIgnore& record : registry.guidance_catalog) {
        if (record.smell_id == smell_id) return record;
    }
    // Throwing makes a fixture with a misspelled smell id fail loudly instead of expanding to
    // nothing.
    throw std::runtime_error("no guidance for " + smell_id);
}

// The expected outputs name a smell where its guidance record goes ("@guidance long-method@"), so that they
// follow edits of the guidance texts; everything else in them is literal.
std::string placeholder_smell(const std::string& line, std::size_t& begin, std::size_t& end) {
    // On success begin is the placeholder's first '@' and end is one past its closing '@'; only
    // the first placeholder on a line is found.
    begin = line.find("@guidance ");
    if (begin == std::string::npos) return "";
    end = line.find('@', begin + 1) + 1;
    // The name starts 10 bytes after begin, the length of "@guidance ". For "  @guidance
    // long-method@," begin is 2, the closing '@' is at 23, end is 24, and substr(12, 11) gives
    // "long-method".
    return line.substr(begin + 10, end - begin - 11);
}

std::string expected_table(const std::string& fixture) {
    std::string out;
    for (const std::string& line : split_lines(testing::read_text(fixture))) {
        std::size_t begin = 0, end = 0;
        const std::string smell = placeholder_smell(line, begin, end);
        if (smell.empty()) {
            out += line + "\n";
            continue;
        }
        const policy::WhenToIgnore& record = guidance(smell);
        // The whole placeholder line is replaced, so any text around the placeholder is dropped;
        // expected_json keeps it instead.
        out += "  Guidance: " + record.guidance_ref + "\n";
        out += "  Source: " + record.source_url + " (" + record.provenance + ", checked " + record.checked_on + ")\n";
        out += "  When to ignore:\n";
        for (std::size_t i = 0; i < record.items.size(); ++i) {
            // Items are numbered from 1, so the first item prints as "    1. ".
            out += "    " + std::to_string(i + 1) + ". " + record.items[i] + "\n";
        }
    }
    return out;
}

std::string quoted(const std::string& text) {
    // Escapes only '"' and '\\'; every other character, control characters included, is copied as
    // it is.
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Members are written in alphabetical key order, matching the sorted keys the JSON test expects,
// with no comma after the last item or member. With indent "    " the members sit at 6 spaces, the
// items at 8, and the closing brace at 4.
std::string pretty_guidance(const policy::WhenToIgnore& record, const std::string& indent) {
    const std::string inner = indent + "  ";
    std::string out = "{\n";
    out += inner + "\"checked_on\": " + quoted(record.checked_on) + ",\n";
    out += inner + "\"guidance_ref\": " + quoted(record.guidance_ref) + ",\n";
    out += inner + "\"items\": [\n";
    for (std::size_t i = 0; i < record.items.size(); ++i) {
        out += inner + "  " + quoted(record.items[i]) + (i + 1 < record.items.size() ? ",\n" : "\n");
    }
    out += inner + "],\n";
    out += inner + "\"provenance\": " + quoted(record.provenance) + ",\n";
    out += inner + "\"smell_id\": " + quoted(record.smell_id) + ",\n";
    out += inner + "\"source_url\": " + quoted(record.source_url) + ",\n";
    out += inner + "\"version\": " + std::to_string(record.version) + "\n";
    return out + indent + "}";
}

std::string expected_json(const std::string& fixture) {
    std::string out;
    for (const std::string& line : split_lines(testing::read_text(fixture))) {
        std::size_t begin = 0, end = 0;
        const std::string smell = placeholder_smell(line, begin, end);
        if (smell.empty()) {
            out += line + "\n";
            continue;
        }
        // The placeholder line's own leading spaces become the indent of the closing brace. The
        // line cannot be all spaces, because it holds the placeholder.
        const std::string indent(line.find_first_not_of(' '), ' ');
        // Text before the placeholder (such as a key) and after it (such as a trailing comma) is
        // kept around the expanded object.
        out += line.substr(0, begin) + pretty_guidance(guidance(smell), indent) + line.substr(end) + "\n";
    }
    return out;
}

CliRun show_in_fixtures(std::vector<std::string> extra) {
    std::vector<std::string> args = {"policy", "show", "--policy", "show-policy.json"};
    // Extra arguments go after the policy path, so a case can add a format or selectors without
    // repeating it.
    args.insert(args.end(), extra.begin(), extra.end());
    testing::CliOptions options;
    options.directory = testing::source_path(FIXTURES);
    return run_varkle(args, options);
}

void expect_output(const CliRun& run, const std::string& out) {
    // The stderr text is printed on a failing status, so the CLI's own complaint shows up in the
    // test log.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, out);
}

void expect_failure(const CliRun& run, const std::string& message) {
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    // Every failure here has exit status 2, nothing on stdout, and exactly one stderr line
    // prefixed with "varkle: ".
    EXPECT_EQ(run.err, "varkle: " + message + "\n");
}

TEST(PolicyShowCommand, TableIsTheDefaultFormat) {
    const std::string table = expected_table(testing::source_path(FIXTURES + "/show-table.txt"));
    expect_output(show_in_fixtures({}), table);
    expect_output(show_in_fixtures({"--format", "table"}), table);
}

TEST(PolicyShowCommand, JsonDocumentIsPrettyWithSortedKeys) {
    expect_output(show_in_fixtures({"--format", "json"}), expected_json(testing::source_path(FIXTURES + "/show.json")));
}

// The table under selectors: the same lines with the "Selected" column and the active count that the selectors
// give, worked out here from each rule's groups and its mode.
std::string table_with_selection(const std::function<bool(const std::string& groups)>& selected) {
    const std::string table = expected_table(testing::source_path(FIXTURES + "/show-table.txt"));
    std::vector<std::string> lines = split_lines(table);
    std::size_t active = 0;
    for (std::string& line : lines) {
        const std::size_t first = line.find(" | ");
        if (first == std::string::npos || line.starts_with("Rule |") || line.starts_with("Active rules")) continue;
        const std::size_t second = line.find(" | ", first + 3);
        const std::size_t third = line.find(" | ", second + 3);
        const std::string mode = line.substr(first + 3, second - first - 3);
        const bool chosen = selected(line.substr(third + 3));
        if (chosen && mode != "off") ++active;
        line = line.substr(0, second + 3) + (chosen ? "true" : "false") + line.substr(third);
    }
    // Replaces the second line, the first being the Resolved policy line. The rule total of 28 and
    // the policy's default groups stay the same whatever the selectors.
    lines[1] = "Active rules: " + std::to_string(active) + "/28 | defaults: couplers,source";
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

bool has_group(const std::string& groups, const std::string& name) {
    // Commas on both sides match whole names only: groups "all,couplers" and name "all" compare
    // ",all," with ",all,couplers," and match, while name "couple" does not.
    return ("," + groups + ",").find("," + name + ",") != std::string::npos;
}

TEST(PolicyShowCommand, SelectorsChangeSelectedRulesAndActiveCount) {
    struct Case {
        std::vector<std::string> args;
        std::function<bool(const std::string&)> selected;
    };
    const std::vector<Case> cases = {
        // Defaults are still listed although they select nothing.
        {{"--no-default-groups"}, [](const std::string&) { return false; }},
        {{"--all-groups"}, [](const std::string&) { return true; }},
        {{"--group", "bloaters", "--no-group", "couplers"},
         [](const std::string& g) {
             // --group adds to the policy's defaults, which keeps "source", and --no-group wins
             // over both, so a rule in source and couplers is not selected.
             return (has_group(g, "source") || has_group(g, "bloaters")) && !has_group(g, "couplers");
         }},
        {{"--only-group", "bloaters", "--no-group", "evidence"},
         [](const std::string& g) { return has_group(g, "bloaters") && !has_group(g, "evidence"); }},
        {{"--no-default-groups", "--group", "change-preventers"},
         [](const std::string& g) { return has_group(g, "change-preventers"); }},
        {{"--no-group", "all"}, [](const std::string&) { return false; }},
    };
    // SCOPED_TRACE prints the case's arguments with any failure, since every case compares against
    // a whole table.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        expect_output(show_in_fixtures(c.args), table_with_selection(c.selected));
    }
}

TEST(PolicyShowCommand, JsonSelectionUnderSelectors) {
    // The groups are passed as change-preventers then bloaters, but included_groups is expected as
    // bloaters then change-preventers.
    CliRun run = show_in_fixtures(
        {"--no-group", "couplers", "--format", "json", "--group", "change-preventers", "--group", "bloaters"});
    ASSERT_EQ(run.status, 0) << run.err;
    auto document = json::parse(run.out);
    ASSERT_TRUE(document.ok()) << document.error();
    const json::Value* selection = document->find("selection");
    ASSERT_NE(selection, nullptr);
    const std::vector<std::string> selected_ids = {
        "python.class_fields",          "python.class_method_lines",   "python.class_methods",
        "python.comment_share",         "python.data_class",           "python.data_clumps",
        "python.divergent_change",      "python.duplicate_functions",  "python.function_arguments",
        "python.function_crap",         "python.function_lines",       "python.lazy_class",
        "python.nominal_slot_contract", "python.parallel_inheritance", "python.primitive_slots",
        "python.shotgun_surgery"};
    auto strings = [](std::vector<std::string> items) {
        json::Value::Array array;
        for (std::string& item : items) array.emplace_back(std::move(item));
        return json::Value(std::move(array));
    };
    // python.function_arguments is the only selected rule expected to be inactive.
    std::vector<std::string> active_ids = selected_ids;
    std::erase(active_ids, "python.function_arguments");
    EXPECT_EQ(*selection->find("selected_rule_ids"), strings(selected_ids));
    EXPECT_EQ(*selection->find("active_rule_ids"), strings(active_ids));
    EXPECT_EQ(*selection->find("default_groups"), strings({"couplers", "source"}));
    EXPECT_EQ(*selection->find("included_groups"), strings({"bloaters", "change-preventers"}));
    EXPECT_EQ(*selection->find("excluded_groups"), strings({"couplers"}));
    EXPECT_EQ(*selection->find("only_groups"), strings({}));
    EXPECT_EQ(*selection->find("all_groups"), json::Value(false));
    EXPECT_EQ(*selection->find("no_default_groups"), json::Value(false));
    // 28 rules minus the 16 selected leaves 12 excluded rule ids.
    EXPECT_EQ(selection->find("excluded_rule_ids")->array_items()->size(), 12u);
    EXPECT_EQ(*selection->find("rule_groups")->find("python.navigation_chains"),
              strings({"all", "couplers", "evidence"}));
    // Ten members are compared above, so the expected count of 11 also catches a member added or
    // dropped without notice.
    EXPECT_EQ(selection->object_items()->size(), 11u);
    // Each rule row's selected and active flags must agree with the two id lists.
    for (const json::Value& row : *document->find("rules")->array_items()) {
        const std::string id = *row.find("rule_id")->string();
        const bool chosen = std::find(selected_ids.begin(), selected_ids.end(), id) != selected_ids.end();
        const bool enabled = std::find(active_ids.begin(), active_ids.end(), id) != active_ids.end();
        EXPECT_EQ(*row.find("selected"), json::Value(chosen)) << id;
        EXPECT_EQ(*row.find("active"), json::Value(enabled)) << id;
    }
}

TEST(PolicyShowCommand, SelectorConflictsAndRepetitions) {
    // The conflict is reported before any duplicate: the third case repeats --only-group x and
    // still gets this message.
    const std::string conflict = "--only-group conflicts with --group, --all-groups, and --no-default-groups";
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"--only-group", "bloaters", "--group", "source"}, conflict},
        {{"--all-groups", "--only-group", "nothing"}, conflict},
        {{"--only-group", "x", "--only-group", "x", "--no-default-groups"}, conflict},
        {{"--group", "bloaters", "--group", "bloaters"}, "duplicate --group selector"},
        {{"--only-group", "x", "--only-group", "x"}, "duplicate --only-group selector"},
        {{"--no-group", "all", "--no-group", "all", "--group", "x", "--group", "x"}, "duplicate --group selector"},
        {{"--no-group", "all", "--no-group", "all"}, "duplicate --no-group selector"},
        {{"--group", "Bloaters"}, "unknown policy group: Bloaters"},
        {{"--only-group", "long-method"}, "unknown policy group: long-method"},
        {{"--no-group", "python.function_lines"}, "unknown policy group: python.function_lines"},
        {{"--group", "zeta", "--group", "alpha"}, "unknown policy group: alpha"},
        {{"--all-groups", "--all-groups"}, "repeated option: --all-groups"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        expect_failure(show_in_fixtures(c.args), c.message);
        // The same cases with "--format json" put in front must fail with the same message and
        // nothing on stdout.
        std::vector<std::string> json_args = c.args;
        json_args.insert(json_args.begin(), {"--format", "json"});
        expect_failure(show_in_fixtures(json_args), c.message);
    }
}

TEST(PolicyShowCommand, PathIsShownAsTyped) {
    testing::CliOptions options;
    options.directory = testing::source_path("tests");
    // Run from the tests folder, so the "./" and "../" steps in the path are real and still
    // resolve to the fixture.
    CliRun run = run_varkle({"policy", "show", "--policy", "./fixtures/policy/../policy/show-policy.json"}, options);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')),
              "Resolved policy: ./fixtures/policy/../policy/show-policy.json (python-v1 / python)");
}

std::string counts_line(std::size_t active) {
    // A single compact JSON line; smells 23 and rules 28 are the same for every pack checked here,
    // and only active_rules changes.
    return "{\"status\":\"valid_contracts\",\"smells\":23,\"rules\":28,\"implemented_rules\":28,\"active_rules\":" +
           std::to_string(active) + "}\n";
}

TEST(ContractsValidateCommand, PrintsOneLineOfCounts) {
    for (const char* pack : {"rust-v1", "python-v1", "typescript-v1"}) {
        SCOPED_TRACE(pack);
        expect_output(run_varkle({"contracts", "validate", "--policy",
                                  testing::source_path(std::string("policies/") + pack + ".json")}),
                      counts_line(28));
    }
    // Defaults couplers and source, two of the fifteen chosen rules off; selectors play no part here.
    expect_output(
        run_varkle({"contracts", "validate", "--policy", testing::source_path(FIXTURES + "/show-policy.json")}),
        counts_line(13));

    TempDir dir;
    struct Case {
        const char* name;
        std::function<void(PolicyText&)> change;
        std::size_t active;
    };
    const std::vector<Case> cases = {
        {"rules off",
         [](PolicyText& t) {
             // 28 rules minus the 2 switched off leaves 26 active.
             t.modes = {{"rust.function_lines", "off"}, {"rust.data_class", "off"}};
         },
         26},
        {"couplers only", [](PolicyText& t) { t.default_groups = "[\"couplers\"]"; }, 5},
        {"couplers with a rule off",
         [](PolicyText& t) {
             t.default_groups = "[\"couplers\"]";
             // Switching navigation_chains off takes couplers from 5 active rules to 4, while the
             // function_lines change leaves the count at 4.
             t.modes = {{"rust.navigation_chains", "off"}, {"rust.function_lines", "required"}};
         },
         4},
        {"source and bloaters", [](PolicyText& t) { t.default_groups = "[\"source\", \"bloaters\"]"; }, 19},
        {"every rule off",
         [](PolicyText& t) {
             auto registry = policy::registry("rust-v1");
             for (const policy::Rule& rule : registry->rules) t.modes[rule.id] = "off";
         },
         0},
        {"python evidence",
         [](PolicyText& t) {
             t.pack = "python-v1";
             t.default_groups = "[\"evidence\"]";
         },
         18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PolicyText text;
        c.change(text);
        // Every case overwrites the same file, so no case sees the one before it.
        const std::string path = dir.write("policy.json", text.text());
        expect_output(run_varkle({"contracts", "validate", "--policy", path}), counts_line(c.active));
    }
}

// Every policy message reaches the command line unchanged; with several faults only the first check's message.
TEST(ContractsValidateCommand, PolicyMessagesInOrder) {
    struct Case {
        const char* name;
        std::function<void(PolicyText&)> change;
        std::string message;
    };
    // Each case breaks two things at once, and the expected message shows which of the two checks
    // runs first; both commands must report the same one.
    const std::string header = "policy schema/rule-pack version mismatch";
    const std::string budgets = "analysis budgets must be positive";
    const std::string exclusions = "exclude_directories must be unique directory names and include .git";
    // maximum_files of 0 breaks the rule that every budget is positive while the other limits stay
    // valid.
    const std::string zero_files = "{\"maximum_files\": 0, \"maximum_pairs\": 1, \"maximum_group_combinations\": 1}";
    const std::vector<Case> cases = {
        {"unsupported pack before reader errors",
         [](PolicyText& t) {
             t.rule_pack = "\"rust-v9\"";
             t.extra = ", \"x\": 1";
         },
         "unsupported rule pack: rust-v9"},
        {"rule_pack not a string", [](PolicyText& t) { t.rule_pack = "[]"; }, "policy rule_pack must be a string"},
        {"unknown top-level member before the header",
         [](PolicyText& t) {
             t.schema_version = "1";
             t.extra = ", \"Rules\": {}";
         },
         "invalid policy: unknown field `Rules`, expected one of `schema_version`, `rule_pack`, `scanner_version`, "
         "`scope`, `default_groups`, `exclude_directories`, `limits`, `rules`, `exceptions` at line 38 column 27"},
        {"repeated rule key",
         [](PolicyText& t) {
             auto registry = policy::registry("rust-v1");
             std::string rules = t.rules_text(*registry);
             // Inserts a second rust.data_class entry 4 bytes before the end of the rules text;
             // schema_version is also changed, yet the reader's duplicate-key error comes first.
             rules.insert(rules.size() - 4,
                          ",\n    \"rust.data_class\": {\"version\": 1, \"mode\": \"off\", \"parameters\": {}}");
             t.rules = rules;
             t.schema_version = "7";
         },
         "invalid policy: duplicate key: rust.data_class at line 38 column 3"},
        {"mode Off", [](PolicyText& t) { t.entries["rust.unused_code"] = "{\"version\": 1, \"mode\": \"Off\"}"; },
         "invalid policy: unknown variant `Off`, expected one of `required`, `report`, `off` at line 27 column 52"},
        {"missing limit", [](PolicyText& t) { t.limits = "{\"maximum_files\": 1, \"maximum_group_combinations\": 1}"; },
         "invalid policy: missing field `maximum_pairs` at line 7 column 65"},
        {"null member", [](PolicyText& t) { t.exceptions = "null"; },
         "invalid policy: invalid type: null, expected a sequence at line 38 column 20"},
        {"header before pin",
         [](PolicyText& t) {
             t.schema_version = "1";
             t.scanner_version = "\"0.5\"";
         },
         header},
        {"pin before scope",
         [](PolicyText& t) {
             t.scanner_version = "\"0.5\"";
             t.scope = "\"authored_source\"";
         },
         "scanner version does not match policy pin"},
        {"scope before budgets",
         [&](PolicyText& t) {
             t.scope = "\"authored_source\"";
             t.limits = zero_files;
         },
         "only authored_all_cfg scope is implemented for rust"},
        {"budgets before exceptions",
         [&](PolicyText& t) {
             t.limits = zero_files;
             t.exceptions = "[{}]";
         },
         budgets},
        {"exceptions before exclusions",
         [](PolicyText& t) {
             t.exceptions = "[{}]";
             t.exclude_directories = "[]";
         },
         "exact exceptions are not implemented; cannot silently apply exceptions"},
        {"exclusions before rule set",
         [](PolicyText& t) {
             t.exclude_directories = "[\"a/.git\"]";
             t.rules = "{}";
         },
         exclusions},
        {"rule set before entries",
         [](PolicyText& t) {
             auto registry = policy::registry("rust-v1");
             // Drops the first registered rule and changes the next one's version, yet the message
             // is about the rule set as a whole.
             registry->rules.erase(registry->rules.begin());
             registry->rules[0].version = 3;
             t.rules = t.rules_text(*registry);
         },
         "policy must explicitly select every registered rule, with no unknown rules"},
        {"entries checked one by one in pack order",
         [](PolicyText& t) {
             t.entries["rust.function_lines"] = "{\"version\": 1, \"mode\": \"off\", \"parameters\": {\"maximum\": 1}}";
             t.entries["rust.navigation_chains"] = "{\"version\": 1, \"mode\": \"off\", \"parameters\": {}}";
             // Three entries are changed, and only the primitive_slots message is expected.
             t.entries["rust.primitive_slots"] =
                 "{\"version\": 1, \"mode\": \"off\", \"parameters\": {\"minimum_raw_slots\": 0, "
                 "\"minimum_share_percent\": 80}}";
         },
         "invalid parameter rust.primitive_slots.minimum_raw_slots"},
        {"parameter value",
         [](PolicyText& t) {
             t.entries["rust.data_clumps"] =
                 "{\"version\": 1, \"mode\": \"off\", \"parameters\": {\"minimum_declarations\": 3, "
                 "\"minimum_group_size\": 1}}";
             // The empty default_groups would fail on its own (see the "empty default groups"
             // case), so the parameter message shows that entries are checked before default
             // groups.
             t.default_groups = "[]";
         },
         "invalid parameter rust.data_clumps.minimum_group_size"},
        {"repeated default group before unknown one",
         [](PolicyText& t) { t.default_groups = "[\"x\", \"all\", \"all\"]"; }, "duplicate default group selector"},
        {"empty default groups", [](PolicyText& t) { t.default_groups = "[]"; },
         "default_groups must select at least one policy group"},
        {"unknown default group", [](PolicyText& t) { t.default_groups = "[\"source\", \"Couplers\"]"; },
         "unknown policy group: Couplers"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PolicyText text;
        c.change(text);
        const std::string path = dir.write("policy.json", text.text());
        expect_failure(run_varkle({"contracts", "validate", "--policy", path}), c.message);
        expect_failure(run_varkle({"policy", "show", "--policy", path, "--format", "json"}), c.message);
    }
}

TEST(ContractsValidateCommand, UnreadablePolicy) {
    TempDir dir;
    // A missing file is reported with the system's error text and number, the same by both
    // commands.
    const std::string missing = dir.path() + "/missing.json";
    expect_failure(run_varkle({"contracts", "validate", "--policy", missing}),
                   "cannot read policy: No such file or directory (os error 2)");
    expect_failure(run_varkle({"policy", "show", "--policy", missing}),
                   "cannot read policy: No such file or directory (os error 2)");
    // The \xe9 byte alone is not valid UTF-8, so the read is refused before any JSON is parsed.
    const std::string latin1 = dir.write("latin1.json", "{\"rule_pack\": \"rust-v1\", \"x\": \"\xe9\"}");
    expect_failure(run_varkle({"contracts", "validate", "--policy", latin1}),
                   "cannot read policy: non-UTF-8 input: policy");
    const std::string syntax = dir.write("syntax.json", "{\n  \"rule_pack\": \"rust-v1\"\n  \"scope\": 1\n}\n");
    expect_failure(run_varkle({"contracts", "validate", "--policy", syntax}),
                   "invalid policy: expected `,` or `}` at line 3 column 3");
}

}  // namespace
}  // namespace varkle
