// The implementation digest: the lock file, the build manifest, one part per source folder, then the rule
// packs, schemas and documents, all from the copies embedded at build time. The list is fixed so that a
// missing file or folder changes the digest instead of shifting the parts; any embedded file the list does
// not name follows at the end, one part each in path order, so nothing that builds the program escapes it.

#include "report/implementation_digest.hpp"

#include <array>
#include <set>

#include "input/digest.hpp"
#include "sys/embedded.hpp"

namespace varkle::report {

namespace {

constexpr std::array<std::string_view, 2> LEADING_FILES = {
    "third_party/package-lock.json",
    "CMakeLists.txt",
};

constexpr std::array<std::string_view, 36> SOURCE_FOLDERS = {
    "src/policy",
    "src/scan",
    "src/scan/extract",
    "src/scan/graph",
    "src/portable",
    "src/portable/cache",
    "src/portable/extract",
    "src/portable/rules",
    "src/patterns",
    "src/similarity",
    "src/input",
    "src/collectors",
    "src/collectors/common",
    "src/collectors/contracts",
    "src/collectors/history",
    "src/collectors/model",
    "src/collectors/source",
    "src/collectors/structural",
    "src/collectors/syntax",
    "src/evidence",
    "src/evidence_evaluators",
    "src/metrics",
    "src/report",
    "src/report/guidance",
    "src/report/model",
    "src/report/table",
    "src/suppressions",
    "src/rule_runtime",
    "src/typescript_compat",
    "src/main",
    "src/json",
    "src/rust",
    "src/text",
    "src/sys",
    "src/treesitter",
    "src/parallel",
};

constexpr std::array<std::string_view, 15> DATA_FILES = {
    "rules/rust-v1.json",
    "rules/rust-v1-guidance.json",
    "rules/python-v1.json",
    "rules/typescript-v1.json",
    "rules/portable-v1-guidance.json",
    "rules/when-to-ignore-v1.json",
    "schemas/quality-policy.schema.json",
    "schemas/python-quality-policy.schema.json",
    "schemas/typescript-quality-policy.schema.json",
    "schemas/provider-evidence.schema.json",
    "docs/rust-rule-contracts.md",
    "docs/python-rule-contracts.md",
    "docs/typescript-rule-contracts.md",
    "docs/report-interface.md",
    "docs/provider-evidence.md",
};

// Directly inside `folder`, not in one of its sub-folders.
bool in_folder(std::string_view path, std::string_view folder) {
    if (path.size() <= folder.size() + 1 || path.substr(0, folder.size()) != folder || path[folder.size()] != '/') {
        return false;
    }
    return path.substr(folder.size() + 1).find('/') == std::string_view::npos;
}

}  // namespace

std::vector<DigestPart> implementation_digest_parts() {
    const std::vector<embedded::Entry>& entries = embedded::all();
    std::set<std::string_view> used;
    std::vector<DigestPart> parts;

    auto add_file = [&](std::string_view path) {
        DigestPart part;
        for (const embedded::Entry& entry : entries) {
            if (entry.path == path) {
                part.push_back(entry.bytes);
                used.insert(entry.path);
                break;
            }
        }
        parts.push_back(std::move(part));
    };

    for (std::string_view path : LEADING_FILES) add_file(path);
    for (std::string_view folder : SOURCE_FOLDERS) {
        DigestPart part;
        for (const embedded::Entry& entry : entries) {  // ascending path order
            if (!in_folder(entry.path, folder)) continue;
            part.push_back(entry.bytes);
            used.insert(entry.path);
        }
        parts.push_back(std::move(part));
    }
    for (std::string_view path : DATA_FILES) add_file(path);
    for (const embedded::Entry& entry : entries) {
        if (used.count(entry.path) == 0) parts.push_back({entry.bytes});
    }
    return parts;
}

std::string computed_implementation_digest() {
    input::Digest parts;
    for (const DigestPart& part : implementation_digest_parts()) parts.part(part);
    return parts.finish();
}

}  // namespace varkle::report
