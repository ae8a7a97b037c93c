/*
 * Parses the arguments into one Command and hands it to Dispatch through std::visit, which calls
 * the handler for the alternative held. Each handler returns the exit status or a failure message.
 * Help, Version and Rules print to standard output themselves and return 0; the other three pass
 * on whatever the policy and check code returns.
 */
#include "main/run.hpp"

#include <cstdio>

#include "main/check_run.hpp"
#include "main/command_line.hpp"
#include "policy/contracts.hpp"
#include "policy/registry.hpp"
#include "policy/show.hpp"
#include "sys/output.hpp"
#include "text/whitespace.hpp"
#include "varkle_version.hpp"

namespace varkle::cli {
namespace {

struct Dispatch {
    Result<int> operator()(const Help&) const {
        sys::write_stdout(std::string(USAGE) + "\n");
        return 0;
    }
    Result<int> operator()(const Version&) const {
        sys::write_stdout("varkle " + std::string(VERSION) + "\n");
        return 0;
    }
    Result<int> operator()(const Rules& rules) const {
        // The pack is validated first; what is printed is its stored text, not the parsed registry.
        auto registry = policy::registry(rules.pack);
        if (!registry.ok()) return fail(registry.error());
        auto stored = policy::registry_json(rules.pack);
        if (!stored.ok()) return fail(stored.error());
        // Trimmed of surrounding Unicode whitespace so that the output ends with exactly one
        // newline.
        sys::write_stdout(std::string(text::trim_unicode_whitespace(*stored)) + "\n");
        return 0;
    }
    // These return the callee's Result as it is, status and failure alike.
    Result<int> operator()(const Validate& validate) const { return policy::validate_contracts(validate.policy_path); }
    Result<int> operator()(const Show& show) const { return policy::show_policy(show.options); }
    Result<int> operator()(const Check& run) const { return check(run.options); }
};

}  // namespace

Result<int> run(const std::vector<std::string>& args) {
    auto parsed = command(args);
    // The parse message is passed up as it is, and Dispatch is never reached.
    if (!parsed.ok()) return fail(parsed.error());
    return std::visit(Dispatch{}, *parsed);
}

}  // namespace varkle::cli
