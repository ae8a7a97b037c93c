#include "input/implementations.hpp"

#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "input/corpus_paths.hpp"
#include "sys/internal_error.hpp"

namespace varkle::input {
namespace {

struct ImplementationBuilder {
    std::set<std::string> implementation_types;
    std::set<std::string> runtime_types;
    std::vector<std::string> runtime_manifests;
    std::vector<std::string> source_files;
};

std::string parent_of(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The manifest directories by their components, so that a file's deepest owner is found in one walk down its
// path: walking up from the file, a copy of each ancestor's path, costs the cube of the depth in a deep tree.
class Owners {
public:
    // `directory` ("" for the top) must outlive this.
    void add(std::string_view directory, ImplementationBuilder& builder) {
        std::size_t node = 0;
        if (!directory.empty())
            for_each_component(directory, [&](std::string_view name) {
                auto [child, added] = nodes_[node].children.try_emplace(name, nodes_.size());
                node = child->second;
                if (added) nodes_.emplace_back();
                return true;
            });
        nodes_[node].builder = &builder;
    }

    // The builder of the deepest manifest directory above the file at `path`, or null.
    ImplementationBuilder* deepest(std::string_view path) const {
        const std::size_t slash = path.rfind('/');
        std::size_t node = 0;
        ImplementationBuilder* owner = nodes_[0].builder;
        if (slash == std::string_view::npos) return owner;
        for_each_component(path.substr(0, slash), [&](std::string_view name) {
            const auto child = nodes_[node].children.find(name);
            if (child == nodes_[node].children.end()) return false;
            node = child->second;
            if (nodes_[node].builder != nullptr) owner = nodes_[node].builder;
            return true;
        });
        return owner;
    }

private:
    struct Node {
        std::map<std::string_view, std::size_t, std::less<>> children;  // positions in nodes_
        ImplementationBuilder* builder = nullptr;
    };

    // Hands each "/"-separated name of `directory` to `visit` until it returns false.
    template <typename Visit>
    static void for_each_component(std::string_view directory, Visit visit) {
        for (std::size_t start = 0;;) {
            const std::size_t slash = directory.find('/', start);
            if (!visit(directory.substr(start, slash == std::string_view::npos ? slash : slash - start))) return;
            if (slash == std::string_view::npos) return;
            start = slash + 1;
        }
    }

    std::vector<Node> nodes_ = std::vector<Node>(1);  // the top directory first
};

}  // namespace

std::vector<Implementation> implementations(const FileMap& files, const FileMap& manifests) {
    // Keyed by the manifest's directory, empty for the top directory.
    std::map<std::string, ImplementationBuilder> builders;
    for (const auto& [path, text] : manifests) {
        auto types = runtime_manifest(path);
        if (!types) internal_error("not a runtime manifest: " + path);
        auto& builder = builders[parent_of(path)];
        builder.implementation_types.insert(types->implementation_type);
        builder.runtime_types.insert(types->runtime_type);
        builder.runtime_manifests.push_back(path);
    }

    Owners owners;
    for (auto& [directory, builder] : builders) owners.add(directory, builder);
    std::vector<std::string> unowned;
    for (const auto& [path, text] : files) {
        // The deepest owner is the longest ancestor directory that is a root.
        if (ImplementationBuilder* owner = owners.deepest(path)) owner->source_files.push_back(path);
        else unowned.push_back(path);
    }

    std::vector<Implementation> result;
    for (auto& [root, builder] : builders) {
        if (builder.source_files.empty()) continue;
        Implementation implementation;
        implementation.id = root.empty() ? "." : root;
        implementation.root = implementation.id;
        implementation.ownership = "runtime_manifest";
        implementation.implementation_types.assign(builder.implementation_types.begin(),
                                                   builder.implementation_types.end());
        implementation.runtime_types.assign(builder.runtime_types.begin(), builder.runtime_types.end());
        implementation.runtime_manifests = std::move(builder.runtime_manifests);
        implementation.source_files = std::move(builder.source_files);
        result.push_back(std::move(implementation));
    }
    if (!unowned.empty()) {
        Implementation implementation;
        implementation.id = "__unowned__";
        implementation.ownership = "unowned_source";
        implementation.implementation_types = {"unowned_source"};
        implementation.source_files = std::move(unowned);
        result.push_back(std::move(implementation));
    }
    return result;
}

}  // namespace varkle::input
