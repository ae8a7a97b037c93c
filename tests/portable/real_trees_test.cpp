// The portable scan over real trees (scripts/portable-corpus installs them): every file parses, and every
// measurement lies inside its file. Skipped when a tree is absent.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "input/working_tree.hpp"
#include "portable/check.hpp"
#include "support/cli.hpp"

namespace varkle {
namespace {

// A tree's root directory and the language whose -v1 policy file is used to scan it.
struct RealTree {
    const char* root;
    const char* language;
};

// Skips when the root is missing. Otherwise any scan error fails, and each measurement must name a
// captured file and a line within it.
void scan_real_tree(const RealTree& tree) {
    if (!std::filesystem::is_directory(tree.root)) GTEST_SKIP() << tree.root << " absent: run scripts/portable-corpus";
    const std::string policy = testing::source_path(std::string("policies/") + tree.language + "-v1.json");
    auto captured = input::working_tree(tree.root, policy, policy::SelectionOptions{});
    ASSERT_TRUE(captured.ok()) << captured.error();
    const report::Report report = portable::check(captured->input, captured->registry);
    for (const auto& error : report.errors) ADD_FAILURE() << error.message;
    // With this floor of 1000 measurements, a scan that records almost nothing does not pass.
    EXPECT_GT(report.measurements.size(), 1000u);
    for (const auto& m : report.measurements) {
        const auto file = captured->input.files.find(std::string(m.location.path));
        ASSERT_NE(file, captured->input.files.end()) << m.location.path;
        // Rows are the newlines plus one, so a last line without a newline still counts: "a\nb"
        // has 2.
        const auto rows = static_cast<std::uint64_t>(std::count(file->second.begin(), file->second.end(), '\n')) + 1;
        EXPECT_LE(m.location.line, rows) << m.symbol;
        if (m.rule_id.ends_with(".function_lines")) {
            // A function_lines figure is a JSON unsigned integer and may not exceed the file's
            // rows.
            EXPECT_LE(*json::parse(m.observed)->unsigned_integer(), rows) << m.symbol;
        }
    }
}

TEST(PortableRealTrees, Django) { scan_real_tree({"/usr/lib/python3/dist-packages/django", "python"}); }

TEST(PortableRealTrees, RxjsSources) {
    scan_real_tree({"/usr/local/share/varkle-portable-corpus/typescript/node_modules/rxjs/src", "typescript"});
}

}  // namespace
}  // namespace varkle
