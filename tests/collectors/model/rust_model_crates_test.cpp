// Builds the collectors' Rust model of every listed crate of the installed crate sources. A crate either builds
// or fails only with an error listed here, which the crate's own code provokes.

#include <gtest/gtest.h>

#include <string>

#include "collectors/model/source_model.hpp"
#include "input/working_tree.hpp"
#include "support/cli.hpp"
#include "support/rust_corpus.hpp"

namespace varkle::collectors::model {
namespace {

struct Expected {
    const char* crate;  // without its version
    const char* error;
};

// Each is a bare string literal that the crate pulls into compile_error! with include!, not a file of items.
const Expected EXPECTED[] = {
    {"erased-serde",
     "collector parse error in src/features_check/error.rs: expected item, found `\"erased-serde requires that "
     "either `std` (default) or `alloc` feature is enabled\"`"},
    {"serde_json",
     "collector parse error in src/features_check/error.rs: expected item, found `\"serde_json requires that "
     "either `std` (default) or `alloc` feature is enabled\"`"},
};

TEST(RustSourceModelRealCrates, EveryCrateBuildsOrFailsOnlyAsListed) {
    if (const std::string absence = testing::corpus_absence(); !absence.empty()) GTEST_SKIP() << absence;
    const std::string policy = testing::source_path("policies/rust-v1.json");
    std::size_t functions = 0;
    for (const testing::Crate& crate : testing::corpus_crates()) {
        auto captured = input::working_tree(crate.path(), policy, policy::SelectionOptions{});
        ASSERT_TRUE(captured.ok()) << crate.directory() << ": " << captured.error();
        auto built = rust_source_model(captured->input);
        std::string expected;
        for (const Expected& e : EXPECTED)
            if (e.crate == crate.name) expected = e.error;
        EXPECT_EQ(built.ok() ? "" : built.error(), expected) << crate.directory();
        if (!built.ok()) continue;
        EXPECT_EQ(built->code_by_path.size(), captured->input.files.size()) << crate.directory();
        functions += built->functions.size();
    }
    EXPECT_GT(functions, 0u);
}

}  // namespace
}  // namespace varkle::collectors::model
