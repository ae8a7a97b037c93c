/*
 * Path tests for walking a corpus, operating only on '/'-separated text. They cover taking the
 * last component, matching components against excluded directory names, recognising source
 * extensions per language and naming runtime manifests by file name.
 */
#include "input/corpus_paths.hpp"

#include <algorithm>

namespace varkle::input {

std::string_view file_name(std::string_view path) {
    auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Every component is compared whole, the file name included. For example, "src/build/a.py" is
// excluded by "build", while "src/builder/a.py" is not. An empty component from a leading or
// doubled slash is compared too.
bool excluded(std::string_view relative_path, const std::vector<std::string>& exclude_directories) {
    std::size_t start = 0;
    for (;;) {
        auto slash = relative_path.find('/', start);
        auto component = relative_path.substr(start, slash == std::string_view::npos ? slash : slash - start);
        if (std::find(exclude_directories.begin(), exclude_directories.end(), component) != exclude_directories.end())
            return true;
        // The last component has been tested once no further slash is found, so the loop ends
        // here.
        if (slash == std::string_view::npos) return false;
        start = slash + 1;
    }
}

bool source_file(std::string_view path, policy::Language language) {
    return policy::source_extension(language, path) != nullptr;
}

std::optional<RuntimeManifestType> runtime_manifest(std::string_view path) {
    auto name = file_name(path);
    // Only the exact file name is matched, at any depth; any other name gives no manifest.
    if (name == "Cargo.toml") return RuntimeManifestType{"rust_cargo_project", "rust"};
    if (name == "pyproject.toml") return RuntimeManifestType{"python_project", "python"};
    if (name == "package.json") return RuntimeManifestType{"javascript_typescript_package", "javascript_typescript"};
    return std::nullopt;
}

}  // namespace varkle::input
