// Parses every Rust file of the crate sources that scripts/rust-corpus installs.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "rust/parser.hpp"
#include "rust/printer.hpp"

namespace varkle::rust {
namespace {

namespace fs = std::filesystem;

const char* const kRegistry = "/usr/share/cargo/registry";

// Files that are not standalone Rust, keyed by crate name (version dropped) and path inside the crate.
const std::map<std::string, std::string> kNotStandalone = {
    {"erased-serde/src/features_check/error.rs",
     "a bare string literal, pulled into a compile_error! invocation by include!"},
    {"serde_json/src/features_check/error.rs",
     "a bare string literal, pulled into a compile_error! invocation by include!"},
};

// "tokio-1.24.2/src/lib.rs" -> "tokio/src/lib.rs"
std::string unversioned(const std::string& relative) {
    const std::size_t slash = relative.find('/');
    const std::string crate = relative.substr(0, slash);
    const std::size_t dash = crate.find_last_of('-');
    const std::string name = dash == std::string::npos ? crate : crate.substr(0, dash);
    return name + relative.substr(slash);
}

TEST(RustCorpus, ParsesEveryFileOfRealCrates) {
    if (!fs::is_directory(kRegistry)) GTEST_SKIP() << kRegistry << " is absent; run scripts/rust-corpus";
    std::vector<fs::path> files;
    const auto options = fs::directory_options::skip_permission_denied;
    for (const auto& entry : fs::recursive_directory_iterator(kRegistry, options)) {
        if (entry.is_regular_file() && entry.path().extension() == ".rs") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    std::vector<std::string> refused;
    std::size_t parsed = 0;
    for (const fs::path& path : files) {
        const std::string relative = fs::relative(path, kRegistry).generic_string();
        std::ifstream in(path, std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        const ParseResult result = parse_file(buffer.str());
        const bool excused = kNotStandalone.count(unversioned(relative)) != 0;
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
