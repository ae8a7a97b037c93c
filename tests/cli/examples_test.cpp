// The example projects under examples/ with the shipped policies, as README's first command runs them: the
// Rust example shows findings and is blocked by its long function and long parameter list.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cli.hpp"

namespace varkle {
namespace {

testing::CliRun check_example(const std::string& language) {
    return testing::run_varkle({"check", "--path", testing::source_path("examples/" + language), "--policy",
                                testing::source_path("policies/" + language + "-v1.json")});
}

TEST(Examples, RustExampleIsBlockedWithFindingsInTheTable) {
    auto run = check_example("rust");
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("verdict: blocked_by_required_patterns | implementations: 1 | matched patterns: 9/23 | "
                           "blocking patterns: 2 | review patterns: 7 | matched findings: 31 | blocking findings: 2 | "
                           "ignored findings: 0 | review signals: 29 | errors: 0\n"),
              std::string::npos)
        << run.out;
    const std::vector<std::string> rows = {
        "| Long Method | src/lib.rs::summary::daily_summary | body code lines | 107 | > | 100 | violation | "
        "src/summary.rs:16:8\n",
        "| Long Parameter List | src/lib.rs::pricing::quote | signature inputs including receiver | 8 | > | 7 | "
        "violation | src/pricing.rs:25:8\n",
        "| Data Clumps | src/lib.rs::Parcel,src/lib.rs::labels::fits_letterbox,src/lib.rs::pricing::volumetric_grams,"
        "src/lib.rs::pricing::is_oversized | ",
        "| Duplicate Code | src/lib.rs::labels::receipt_check_digit,src/lib.rs::labels::tracking_check_digit | ",
        "| Switch Statements | src/lib.rs::Service,",
        "| Long Method | src/summary.rs::daily_summary | CRAP score | {\"denominator\":1,\"numerator\":552} | > | "
        "{\"maximum\":5} | indicator | src/summary.rs:16:8\n",
    };
    for (const std::string& row : rows) EXPECT_NE(run.out.find(row), std::string::npos) << row;
}

// Python and TypeScript rules do not run yet; their examples must at least scan cleanly.
TEST(Examples, PythonAndTypeScriptExamplesScanWithoutErrors) {
    for (const std::string language : {"python", "typescript"}) {
        auto run = check_example(language);
        EXPECT_NE(run.status, 2) << language << "\n" << run.err;
        EXPECT_EQ(run.err, "") << language;
        EXPECT_NE(run.out.find("| errors: 0\n"), std::string::npos) << language << "\n" << run.out;
        EXPECT_EQ(run.out.find("| 0 " + language + " files"), std::string::npos) << language << "\n" << run.out;
    }
}

}  // namespace
}  // namespace varkle
