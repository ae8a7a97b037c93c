#pragma once
// The real crates that the Rust tests read: the crate sources scripts/rust-corpus installs (its packages and
// their dependencies), each by name and version. Listing them keeps the tests to known code: another crate
// installed beside them changes nothing.

#include <string>
#include <vector>

namespace varkle::testing {

struct Crate {
    std::string name;
    std::string version;
    std::string directory() const;  // "tokio-1.24.2", below the registry
    std::string path() const;       // the full path of that directory
};

inline constexpr const char* CRATE_REGISTRY = "/usr/share/cargo/registry";

// Sorted by directory name.
const std::vector<Crate>& corpus_crates();

// Why the corpus cannot be read ("" when every listed crate is there), for GTEST_SKIP.
std::string corpus_absence();

}  // namespace varkle::testing
