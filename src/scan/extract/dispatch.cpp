#include "scan/extract/dispatch.hpp"

#include <utility>

#include "scan/extract/role_children.hpp"


namespace varkle::scan {

namespace {

// The segment identifiers of a pattern's path. A qualified-self path (`<T as Trait>::X`) keeps only the
// segments after `>::` in its Path node; the trait's segments come first, as in a written-out path.
std::vector<std::string> pattern_path_segments(const rust::File& file, const rust::Node& pattern) {
    std::vector<std::string> segments;
    auto append = [&](const rust::Node* path) {
        if (path == nullptr) return;
        for (const rust::Node* segment : RoleChildren(*path, rust::Role::Segment))
            segments.emplace_back(file.name_text(segment->name));
    };
    if (const rust::Node* qself = pattern.child(rust::Role::QSelf)) append(qself->child(rust::Role::Trait));
    append(pattern.child(rust::Role::Path));
    return segments;
}

// The path of a path, struct or tuple-struct pattern, when it has at least two segments.
std::optional<VariantPath> variant_path(const rust::File& file, const rust::Node& pattern) {
    if (pattern.kind != rust::Kind::PatPath && pattern.kind != rust::Kind::PatStruct &&
        pattern.kind != rust::Kind::PatTupleStruct)
        return std::nullopt;
    std::vector<std::string> segments = pattern_path_segments(file, pattern);
    if (segments.size() < 2) return std::nullopt;
    VariantPath path;
    path.variant = std::move(segments.back());
    segments.pop_back();
    path.prefix = std::move(segments);
    return path;
}

// The local enum that declares the variant a path names.
std::optional<std::string> variant_enum(const Facts& facts, const std::string& module,
                                        const std::optional<std::string>& owner, const VariantPath& path) {
    std::optional<std::string> candidate;
    if (path.prefix.size() == 1 && path.prefix.front() == "Self") {
        candidate = owner;
    } else {
        // A resolution error only means that the path names no local enum.
        auto resolved = facts.resolve(path.prefix, module, 0);
        if (resolved.ok()) candidate = *resolved;
    }
    if (!candidate) return std::nullopt;
    auto type = facts.types.find(*candidate);
    if (type == facts.types.end() || !type->second.is_enum || !type->second.variants.contains(path.variant))
        return std::nullopt;
    return candidate;
}

}  // namespace

void variant_paths(const rust::File& file, const rust::Node& pattern, std::vector<VariantPath>& paths) {
    // Or-patterns are taken apart with an explicit stack, alternatives in source order.
    std::vector<const rust::Node*> pending{&pattern};
    while (!pending.empty()) {
        const rust::Node* node = pending.back();
        pending.pop_back();
        if (node->kind == rust::Kind::PatOr) {
            std::vector<const rust::Node*> alternatives = node->all(rust::Role::Elem);
            for (auto it = alternatives.rbegin(); it != alternatives.rend(); ++it) pending.push_back(*it);
            continue;
        }
        if (auto path = variant_path(file, *node)) paths.push_back(std::move(*path));
    }
}

std::optional<MatchPaths> match_paths(const rust::File& file, const rust::Node& match) {
    MatchPaths found;
    for (const rust::Child& child : match.children) {
        if (child.node->role != rust::Role::Arm) continue;
        ++found.arms;
        if (const rust::Node* pattern = child.node->child(rust::Role::Pat)) variant_paths(file, *pattern, found.paths);
    }
    if (found.paths.empty()) return std::nullopt;
    return found;
}

std::vector<DispatchSite> dispatch_sites(const Facts& facts, const std::string& module,
                                         const std::optional<std::string>& owner,
                                         const std::vector<MatchPaths>& matches) {
    std::vector<DispatchSite> sites;
    for (const MatchPaths& match : matches) {
        std::optional<std::string> common;
        bool one_enum = true;
        for (const VariantPath& path : match.paths) {
            std::optional<std::string> key = variant_enum(facts, module, owner, path);
            if (!key || (common && *common != *key)) {
                one_enum = false;
                break;
            }
            common = std::move(key);
        }
        if (one_enum) sites.push_back(DispatchSite{match.arms, std::move(*common)});
    }
    return sites;
}

}  // namespace varkle::scan
