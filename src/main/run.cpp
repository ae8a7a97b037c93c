#include "main/run.hpp"

#include <cstdio>

#include "main/command_line.hpp"
#include "sys/output.hpp"

namespace varkle::cli {
namespace {

Failure not_available(const char* name) { return fail(std::string("command not available yet: ") + name); }

struct Dispatch {
    Result<int> operator()(const Help&) const {
        sys::write_stdout(std::string(USAGE) + "\n");
        return 0;
    }
    Result<int> operator()(const Version&) const {
        sys::write_stdout(std::string("varkle ") + VERSION + "\n");
        return 0;
    }
    Result<int> operator()(const Rules&) const { return not_available("rules"); }
    Result<int> operator()(const Validate&) const { return not_available("contracts validate"); }
    Result<int> operator()(const Show&) const { return not_available("policy show"); }
    Result<int> operator()(const Check&) const { return not_available("check"); }
};

}  // namespace

Result<int> run(const std::vector<std::string>& args) {
    auto parsed = command(args);
    if (!parsed.ok()) return fail(parsed.error());
    return std::visit(Dispatch{}, *parsed);
}

}  // namespace varkle::cli
