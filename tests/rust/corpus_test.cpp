// Parses every Rust file of the listed crate sources that scripts/rust-corpus installs.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "rust/parser.hpp"
#include "rust/printer.hpp"
#include "support/rust_corpus.hpp"

namespace varkle::rust {
namespace {

namespace fs = std::filesystem;

// Files that are not standalone Rust, keyed by crate name and path inside the crate.
const std::map<std::string, std::string> kNotStandalone = {
    {"erased-serde/src/features_check/error.rs",
     "a bare string literal, pulled into a compile_error! invocation by include!"},
    {"serde_json/src/features_check/error.rs",
     "a bare string literal, pulled into a compile_error! invocation by include!"},
};

TEST(RustCorpus, ParsesEveryFileOfRealCrates) {
    if (const std::string absence = testing::corpus_absence(); !absence.empty()) GTEST_SKIP() << absence;
    // (crate name, path inside the crate, full path) of every Rust file of the listed crates
    std::vector<std::tuple<std::string, std::string, fs::path>> files;
    const auto options = fs::directory_options::skip_permission_denied;
    for (const testing::Crate& crate : testing::corpus_crates()) {
        for (const auto& entry : fs::recursive_directory_iterator(crate.path(), options)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".rs") continue;
            files.emplace_back(crate.name, fs::relative(entry.path(), crate.path()).generic_string(), entry.path());
        }
    }
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return std::get<2>(a) < std::get<2>(b); });
    ASSERT_FALSE(files.empty());
    std::vector<std::string> refused;
    std::size_t parsed = 0;
    for (const auto& [crate, inside, path] : files) {
        const std::string relative = fs::relative(path, testing::CRATE_REGISTRY).generic_string();
        std::ifstream in(path, std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        const ParseResult result = parse_file(buffer.str());
        const bool excused = kNotStandalone.count(crate + "/" + inside) != 0;
        if (result.ok()) {
            ++parsed;
            // Printing every item must hold up on real code too.
            for (const Child& item : result.file()->root().children) (void)token_text(*result.file(), item.node);
            continue;
        }
        if (!excused) {
            refused.push_back(relative + ":" + std::to_string(result.error().position.line) + ":" +
                              std::to_string(result.error().position.column) + ": " + result.error().message);
        }
    }
    std::string report;
    for (const std::string& line : refused) report += line + "\n";
    EXPECT_TRUE(refused.empty()) << refused.size() << " of " << files.size() << " files refused:\n" << report;
    EXPECT_GT(parsed, 0u);
}

}  // namespace
}  // namespace varkle::rust
