/*
 * Builds the file graph from `mod` declarations: references walks one file's outline, entering
 * inline modules, referenced_sources unites every parsed file's named files, and root_sources
 * keeps the files that none names.
 */
#include "scan/references.hpp"

namespace varkle::scan {

std::set<std::string> referenced_sources(const Parsed& parsed, report::Report& report) {
    std::set<std::string> found;
    for (const auto& [path, file] : parsed) {
        found.insert(file.references.named.begin(), file.references.named.end());
        // A failing file still adds the files found before its failure.
        if (file.references.failure) report.error(path + ": " + *file.references.failure);
    }
    return found;
}

Result<void> references(const FileOutline& outline, std::size_t module, std::set<std::string>& found) {
    // The outline's nesting limit also bounds this recursion.
    const OutlineModule& current = outline.modules[module];
    if (current.beyond_nesting_limit) return fail("module nesting limit exceeded");
    for (const ModuleDeclaration& declaration : current.declarations) {
        if (declaration.failure) return fail(*declaration.failure);
        // With no inline module the declaration is `mod name;` naming a file; an inline one is
        // walked recursively, and the first failure stops the walk.
        if (declaration.inline_module == NO_INLINE_MODULE) {
            found.insert(declaration.file);
            continue;
        }
        auto inner = references(outline, declaration.inline_module, found);
        if (!inner.ok()) return inner;
    }
    return {};
}

std::vector<std::string> root_sources(const Parsed& parsed, const std::set<std::string>& referenced) {
    std::vector<std::string> roots;
    for (const auto& [path, file] : parsed) {
        if (referenced.count(path) == 0) roots.push_back(path);
    }
    return roots;
}

}  // namespace varkle::scan
