// Scans every crate of the installed crate sources with the reference policy.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "input/working_tree.hpp"
#include "scan/check.hpp"
#include "support/cli.hpp"

namespace varkle::scan_test {
namespace {

namespace fs = std::filesystem;

const char* const REGISTRY = "/usr/share/cargo/registry";

TEST(ScanRealCrates, EveryCrateScansOrStopsForAReason) {
    if (!fs::is_directory(REGISTRY)) GTEST_SKIP() << REGISTRY << " is absent; run scripts/rust-corpus";
    std::vector<std::string> crates;
    for (const auto& entry : fs::directory_iterator(REGISTRY)) {
        if (entry.is_directory()) crates.push_back(entry.path().filename().string());
    }
    std::sort(crates.begin(), crates.end());
    ASSERT_FALSE(crates.empty());
    const std::string policy = testing::source_path("policies/rust-v1.json");
    for (const std::string& crate : crates) {
        auto captured = input::working_tree(std::string(REGISTRY) + "/" + crate, policy, cli::SelectionOptions{});
        if (!captured.ok()) {
            std::printf("%s CAPTURE %s\n", crate.c_str(), captured.error().c_str());
            continue;
        }
        report::Report report = scan::check(captured->input, captured->registry);
        std::printf("%s files=%zu measurements=%zu\n", crate.c_str(), captured->input.files.size(), report.measurements.size());
        for (const auto& error : report.errors) std::printf("    %s\n", error.message.c_str());
    }
}

}  // namespace
}  // namespace varkle::scan_test
