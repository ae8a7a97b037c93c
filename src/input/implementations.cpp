#include "input/implementations.hpp"

#include <map>
#include <set>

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

    std::vector<std::string> unowned;
    for (const auto& [path, text] : files) {
        // The deepest owner is the longest ancestor directory that is a root; walk up from the file.
        ImplementationBuilder* owner = nullptr;
        std::string directory = parent_of(path);
        for (;;) {
            auto found = builders.find(directory);
            if (found != builders.end()) {
                owner = &found->second;
                break;
            }
            if (directory.empty()) break;
            directory = parent_of(directory);
        }
        if (owner) owner->source_files.push_back(path);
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
