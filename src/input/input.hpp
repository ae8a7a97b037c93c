#pragma once
// The captured corpus of one check run: built once by a capture, read-only afterwards.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "policy/policy.hpp"
#include "policy/registry.hpp"
#include "sys/file_identity.hpp"

namespace varkle::input {

// Ordered by the bytes of the path text.
using FileMap = std::map<std::string, std::string>;

struct HistoryCommit {
    std::string id;
    std::vector<std::string> files;  // captured source paths the commit changed: ascending, unique, never empty
};

// How many of the most recent commits capture reads.
inline constexpr std::uint64_t HISTORY_LIMIT = 200;

struct History {
    bool available = false;
    std::vector<HistoryCommit> commits;  // newest first, at most HISTORY_LIMIT
};

struct Implementation {
    std::string id;                   // root directory, "." for the top, or "__unowned__"
    std::optional<std::string> root;  // equal to id, absent for the unowned group
    std::string ownership;            // "runtime_manifest" or "unowned_source"
    std::vector<std::string> implementation_types;
    std::vector<std::string> runtime_types;
    std::vector<std::string> runtime_manifests;
    std::vector<std::string> source_files;
};

inline constexpr const char* WORKING_TREE_MODE = "working_tree";
inline constexpr const char* STAGED_SNAPSHOT_MODE = "staged_snapshot";

struct Input {
    FileMap files;  // source files of the pack's language only
    std::vector<Implementation> implementations;
    History history;
    policy::Policy policy;  // parsed and validated, carrying the resolved selection

    std::string digest;
    std::string mode;
};

// A file on disk that a directory capture read, as its walk found it.
struct ReadFile {
    std::string path;  // relative to the root, as captured
    bool manifest = false;
    sys::FileIdentity identity;
};

struct CapturedInput {
    Input input;
    policy::Registry registry;
    // Every source file and runtime manifest a directory capture read, in the walk's order, so that no output is
    // written over one; empty for a staged capture, which reads the index.
    std::vector<ReadFile> read_files;
};

}  // namespace varkle::input
