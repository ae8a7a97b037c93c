/*
 * Declares one struct per command and gathers them in the Command variant that command() returns.
 * run.cpp visits that variant with one handler per alternative, so adding a command needs a struct
 * here, an entry in the variant and a handler there.
 */
#pragma once
// Turns the process arguments into exactly one command; parsing finishes before any command runs.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "policy/selection_options.hpp"
#include "policy/show.hpp"
#include "sys/result.hpp"

namespace varkle::cli {

// Printed as it stands, plus a newline, by the Help command; its last line spells out the selector
// flags that the check and policy show lines refer to.
inline constexpr const char* USAGE =
    "varkle --version\n"
    "varkle check (--path DIR | --staged) --policy FILE [--evidence FILE] [--format table|json] [--report FILE] "
    "[--log FILE] [policy group selectors]\n"
    "varkle policy show --policy FILE [--format table|json] [policy group selectors]\n"
    "varkle contracts validate --policy FILE\n"
    "varkle rules [--rule-pack rust-v1|python-v1|typescript-v1]\n"
    "\n"
    "policy group selectors: --group NAME | --only-group NAME | --all-groups | --no-default-groups | --no-group NAME";

struct CheckOptions {
    // The --path folder; for a directory capture, distinct_files puts it in front of each captured
    // path to name that file in messages.
    std::optional<std::string> source;
    std::string policy_path;
    std::optional<std::string> evidence_path;
    std::optional<std::string> report_path;
    std::optional<std::string> log_path;
    std::optional<std::string> format;
    bool staged = false;
    policy::SelectionOptions selection;
};

struct Help {};
struct Version {};
struct Rules {
    std::string pack;
};
struct Validate {
    std::string policy_path;
};
struct Show {
    policy::ShowOptions options;
};
struct Check {
    CheckOptions options;
};

using Command = std::variant<Help, Version, Rules, Validate, Show, Check>;

// On a parse error it returns the message instead of a command, and run() passes that message up
// unchanged.
Result<Command> command(const std::vector<std::string>& args);

}  // namespace varkle::cli
