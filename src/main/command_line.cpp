/*
 * Turns the argument list into a Command: help, version, rules, policy show, contracts validate or
 * check. `command` picks the command from the first one or two words. The option parsers then walk
 * the remaining arguments with a shared position index, which each consume step moves forward by
 * one or two. Values go into a pending record, and the required options and their combinations are
 * checked only after the last argument. A flag given twice, or one the current command does not
 * accept, fails with the same message as an unknown flag.
 */
#include "main/command_line.hpp"

#include <cstddef>

namespace varkle::cli {
namespace {

using Args = std::vector<std::string>;

// Holds the values as they are read; whether they are required or fit together is checked later in
// finish_operation, so flags may come in any order.
struct PendingOptions {
    std::optional<std::string> source;
    std::optional<std::string> policy_path;
    std::optional<std::string> evidence_path;
    std::optional<std::string> report_path;
    std::optional<std::string> log_path;
    std::optional<std::string> format;
    bool staged = false;
    policy::SelectionOptions selection;
};

// A single message covers unknown flags, repeated flags and flags the current command does not
// accept.
Failure option_error(const std::string& flag) { return fail("unknown, repeated or invalid option: " + flag); }

// Refuses when the caller marks the flag as not accepted or when the slot is already filled, so
// `--policy a --policy b` fails at the second flag.
Result<void> set_once(std::optional<std::string>& slot, const std::string& value, bool accepted,
                      const std::string& flag) {
    if (!accepted || slot) return option_error(flag);
    slot = value;
    return {};
}

// Only "table" and "json" are valid values, and contracts validate never takes --format at all.
Result<void> set_format(std::optional<std::string>& slot, const std::string& value, bool contracts,
                        const std::string& flag) {
    bool valid = value == "table" || value == "json";
    return set_once(slot, value, !contracts && valid, flag);
}

// Under contracts validate every flag except --policy is passed as not accepted, so it fails here.
Result<void> set_option(const std::string& flag, const std::string& value, bool contracts,
                        PendingOptions& pending) {
    if (flag == "--policy") return set_once(pending.policy_path, value, true, flag);
    if (flag == "--evidence") return set_once(pending.evidence_path, value, !contracts, flag);
    if (flag == "--report") return set_once(pending.report_path, value, !contracts, flag);
    if (flag == "--log") return set_once(pending.log_path, value, !contracts, flag);
    if (flag == "--path") return set_once(pending.source, value, !contracts, flag);
    if (flag == "--format") return set_format(pending.format, value, contracts, flag);
    return option_error(flag);
}

// Returns false, leaving the position unchanged, when the flag is not a group flag; returns true
// after taking the flag and its value. Repeated group flags add to their list.
Result<bool> group_selection_flag(const Args& args, std::size_t& position, policy::SelectionOptions& selection) {
    const std::string& flag = args[position];
    std::vector<std::string>* list = nullptr;
    if (flag == "--group") list = &selection.included_groups;
    else if (flag == "--only-group") list = &selection.only_groups;
    else if (flag == "--no-group") list = &selection.excluded_groups;
    else return false;
    if (position + 1 >= args.size()) return fail("missing value for " + flag);
    const std::string& value = args[position + 1];
    // A value that is empty or starts with '-' is refused, so `--group --staged` cannot take the
    // next flag as a group name.
    if (value.empty() || value[0] == '-') return fail("invalid value for " + flag);
    list->push_back(value);
    position += 2;
    return true;
}

Result<bool> boolean_selection_flag(const Args& args, std::size_t& position, policy::SelectionOptions& selection) {
    const std::string& flag = args[position];
    bool* field = nullptr;
    if (flag == "--all-groups") field = &selection.all_groups;
    else if (flag == "--no-default-groups") field = &selection.no_default_groups;
    else return false;
    // These flags take no value and may appear only once.
    if (*field) return fail("repeated option: " + flag);
    *field = true;
    position += 1;
    return true;
}

// A failure, or a flag that was taken, is returned at once; only an unmatched flag goes on to the
// boolean flags.
Result<bool> selection_flag(const Args& args, std::size_t& position, policy::SelectionOptions& selection) {
    auto grouped = group_selection_flag(args, position, selection);
    if (!grouped.ok() || *grouped) return grouped;
    return boolean_selection_flag(args, position, selection);
}

Result<void> consume_operation_option(const Args& args, std::size_t& position, bool contracts,
                                      PendingOptions& pending) {
    const std::string& flag = args[position];
    // --staged takes no value, so it is handled before the path that reads a value.
    if (flag == "--staged") {
        if (contracts || pending.staged) return option_error(flag);
        pending.staged = true;
        position += 1;
        return {};
    }
    // Selection flags belong to check only; under contracts validate they fall through to
    // set_option and are refused there.
    if (!contracts) {
        auto consumed = selection_flag(args, position, pending.selection);
        if (!consumed.ok()) return fail(consumed.error());
        if (*consumed) return {};
    }
    // Every flag still left needs a value after it, so `check --policy` with nothing following
    // fails here.
    if (position + 1 >= args.size()) return fail("missing value for " + flag);
    auto set = set_option(flag, args[position + 1], contracts, pending);
    if (!set.ok()) return set;
    position += 2;
    return {};
}

Result<Command> finish_operation(PendingOptions pending, bool contracts) {
    if (!pending.policy_path) return fail("--policy is required");
    if (contracts) return Command{Validate{*pending.policy_path}};
    // Fails when both or neither are given; for example `--staged --path src` fails, and so does a
    // check with neither.
    if (pending.staged == pending.source.has_value()) return fail("select exactly one of --staged and --path");
    CheckOptions options;
    options.source = std::move(pending.source);
    options.policy_path = std::move(*pending.policy_path);
    options.evidence_path = std::move(pending.evidence_path);
    options.report_path = std::move(pending.report_path);
    options.log_path = std::move(pending.log_path);
    options.format = std::move(pending.format);
    options.staged = pending.staged;
    options.selection = std::move(pending.selection);
    return Command{Check{std::move(options)}};
}

Result<Command> operation_command(const Args& args, bool contracts) {
    PendingOptions pending;
    // contracts validate is two command words and check is one, so the options start right after
    // them.
    std::size_t position = contracts ? 2 : 1;
    while (position < args.size()) {
        auto consumed = consume_operation_option(args, position, contracts, pending);
        if (!consumed.ok()) return fail(consumed.error());
    }
    return finish_operation(std::move(pending), contracts);
}

Result<Command> rules_command(const Args& args) {
    // Without --rule-pack the rules command uses the "rust-v1" pack.
    if (args.size() == 1) return Command{Rules{"rust-v1"}};
    if (args.size() == 3 && args[1] == "--rule-pack") return Command{Rules{args[2]}};
    return fail("usage: varkle rules [--rule-pack PACK]");
}

Result<void> consume_show_option(const Args& args, std::size_t& position, std::optional<std::string>& policy_path,
                                 std::optional<std::string>& format, policy::SelectionOptions& selection) {
    auto consumed = selection_flag(args, position, selection);
    if (!consumed.ok()) return fail(consumed.error());
    if (*consumed) return {};
    const std::string& flag = args[position];
    if (position + 1 >= args.size()) return fail("missing value for " + flag);
    const std::string& value = args[position + 1];
    Result<void> set = flag == "--policy"   ? set_once(policy_path, value, true, flag)
                       : flag == "--format" ? set_format(format, value, false, flag)
                                            : Result<void>(option_error(flag));
    if (!set.ok()) return set;
    position += 2;
    return {};
}

Result<Command> show_command(const Args& args) {
    std::optional<std::string> policy_path;
    std::optional<std::string> format;
    policy::SelectionOptions selection;
    // Skips the two command words "policy show".
    std::size_t position = 2;
    while (position < args.size()) {
        auto consumed = consume_show_option(args, position, policy_path, format, selection);
        if (!consumed.ok()) return fail(consumed.error());
    }
    if (!policy_path) return fail("--policy is required");
    return Command{Show{policy::ShowOptions{std::move(*policy_path), std::move(format), std::move(selection)}}};
}

}  // namespace

Result<Command> command(const std::vector<std::string>& args) {
    // An empty argument list shows the help.
    if (args.empty() || (args.size() == 1 && args[0] == "--help")) return Command{Help{}};
    if (args.size() == 1 && args[0] == "--version") return Command{Version{}};
    if (args[0] == "rules") return rules_command(args);
    // The size check comes first so that args[1] is read only when it exists.
    if (args.size() >= 2 && args[0] == "policy" && args[1] == "show") return show_command(args);
    if (args.size() >= 2 && args[0] == "contracts" && args[1] == "validate") return operation_command(args, true);
    if (args[0] == "check") return operation_command(args, false);
    return fail("unknown command; use --help");
}

}  // namespace varkle::cli
