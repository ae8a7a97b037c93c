/*
 * Hashes one check's whole input into a SHA-256 hex digest: policy, selection, manifests, sources
 * and history, each value as its own length-framed part after a fixed tag.
 */
#include "input/snapshot_digest.hpp"

#include "input/digest.hpp"

namespace varkle::input {

std::string snapshot_digest(const FileMap& files, const FileMap& manifests, const History& history,
                            std::string_view policy_text, std::string_view resolved_selection) {
    Digest digest;
    digest.part(policy_text);
    digest.part("resolved_policy_selection");
    digest.part(resolved_selection);
    // FileMap iterates by path bytes, so the digest does not depend on the order in which files
    // were read.
    for (const auto& [path, text] : manifests) {
        digest.part("runtime_manifest");
        digest.part(path);
        digest.part(text);
    }
    for (const auto& [path, text] : files) {
        digest.part("source");
        digest.part(path);
        digest.part(text);
    }
    digest.part("git_history_available");
    digest.part(history.available ? "true" : "false");
    for (const auto& commit : history.commits) {
        digest.part("git_commit");
        digest.part(commit.id);
        for (const auto& path : commit.files) digest.part(path);
    }
    return digest.finish();
}

}  // namespace varkle::input
