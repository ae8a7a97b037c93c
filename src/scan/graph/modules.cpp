/*
 * Builds the module graph by walking each root file's outline. visit checks the nesting limits,
 * insert records the module with its outline index, and visit_child descends into an inline module
 * of the same file or into a file module. A stack of open files is kept so that cycles are
 * refused. All roots write into one ModuleGraph, and only after every root does take_imports hand
 * each module its outline's bindings.
 */
#include "scan/graph/modules.hpp"

#include <algorithm>
#include <set>

#include "scan/references.hpp"
#include "sys/internal_error.hpp"

namespace varkle::scan {
namespace {

// Non-overlapping "::" separators of the key below the root.
std::size_t separators_below_root(std::string_view key, std::string_view root) {
    // With root "lib.rs" and key "lib.rs::a::b", stripping leaves "::a::b", which counts 2.
    // Stepping past both colons counts ":::" once.
    if (key.substr(0, root.size()) == root) key.remove_prefix(root.size());
    std::size_t count = 0;
    for (std::size_t at = key.find("::"); at != std::string_view::npos; at = key.find("::", at + 2)) ++count;
    return count;
}

// Gives every module the bindings of its outline, copied from an outline that more than one module reads.
void take_imports(ModuleGraph& graph, Parsed& parsed) {
    // Every module is counted before any move, so a move cannot empty an outline that a later
    // module still reads.
    std::map<const OutlineModule*, std::size_t> uses;
    std::vector<std::pair<Module*, OutlineModule*>> sources;
    sources.reserve(graph.modules.size());
    for (auto& [key, module] : graph.modules) {
        OutlineModule* outline = &parsed.at(module.path).outline.modules[graph.outlines.at(key)];
        ++uses[outline];
        sources.emplace_back(&module, outline);
    }
    for (auto [module, outline] : sources)
        module->imports = uses[outline] > 1 ? outline->imports : std::move(outline->imports);
}

}  // namespace

ModuleExtracts module_extracts(const ModuleGraph& graph, Parsed& parsed) {
    ModuleExtracts extracts;
    // Keys come in map order, so each hint at the end is where the entry goes. The pointers point
    // into the files' fact vectors in `parsed`, and the outline index serves as the fact index
    // too.
    for (const auto& [key, module] : graph.modules) {
        auto index = graph.outlines.find(key);
        if (index == graph.outlines.end()) internal_error("a module without its outline: " + key);
        std::vector<ModuleExtract>& taken = parsed.at(module.path).facts.modules;
        if (index->second >= taken.size()) internal_error("a module without its extract: " + key);
        extracts.emplace_hint(extracts.end(), key, &taken[index->second]);
    }
    return extracts;
}

ModuleWalker::ModuleWalker(std::string root, const Parsed& parsed, ModuleGraph& result)
    : root_(std::move(root)), parsed_(parsed), stack_{root_}, result_(result) {}

Result<void> ModuleWalker::visit(const std::string& path, const std::string& key, std::size_t module) {
    // These limits also bound the recursion of the walk.
    const OutlineModule& current = parsed_.at(path).outline.modules[module];
    // The file stack bounds file nesting, the separator count bounds all nesting including inline
    // modules, and the flag marks an inline module the outline stopped reading.
    if (stack_.size() > MODULE_NESTING_LIMIT || separators_below_root(key, root_) > MODULE_NESTING_LIMIT ||
        current.beyond_nesting_limit)
        return fail("module nesting limit exceeded");
    // The module is recorded before its children, giving pre-order; the first failing child stops
    // its later siblings.
    auto inserted = insert(path, key, module);
    if (!inserted.ok()) return inserted;
    for (const ModuleDeclaration& declaration : current.declarations) {
        auto child = visit_child(declaration, path, key);
        if (!child.ok()) return child;
    }
    return {};
}

Result<void> ModuleWalker::visit_child(const ModuleDeclaration& declaration, const std::string& path,
                                       const std::string& key) {
    if (declaration.failure) return fail(*declaration.failure);
    const std::string child_key = key + "::" + declaration.name;
    // An inline module stays in the same file, so nothing is pushed onto the file stack.
    if (declaration.inline_module != NO_INLINE_MODULE) return visit(path, child_key, declaration.inline_module);
    const std::string& child_file = declaration.file;
    // Only the files open above this one count as a cycle; the root is among them from
    // construction.
    if (std::find(stack_.begin(), stack_.end(), child_file) != stack_.end())
        return fail("cyclic module source: " + child_file);
    stack_.push_back(child_file);
    auto visited = visit(child_file, child_key, 0);
    stack_.pop_back();
    return visited;
}

Result<void> ModuleWalker::insert(const std::string& path, const std::string& key, std::size_t module) {
    const OutlineModule& outline = parsed_.at(path).outline.modules[module];
    if (outline.imports_failure) return fail(*outline.imports_failure);
    result_.outlines.insert_or_assign(key, module);
    // A repeated key fails, but by then the outline index and the module entry have been replaced
    // with the later one.
    auto [at, fresh] = result_.modules.insert_or_assign(key, Module{key, root_, path, {}});
    (void)at;
    if (!fresh) return fail("ambiguous authored module: " + key + "; active-cfg analysis is not implemented");
    return {};
}

ModuleGraph collect_modules(const std::vector<std::string>& roots, Parsed& parsed, report::Report& report) {
    ModuleGraph modules;
    for (const std::string& root : roots) {
        ModuleWalker walker(root, parsed, modules);
        auto walked = walker.visit(root, root, 0);
        if (!walked.ok()) report.error(walked.error());
    }
    // Bindings are handed out once, after every root, so the counts of shared outlines cover all
    // roots.
    take_imports(modules, parsed);
    return modules;
}

void validate_module_coverage(const std::map<std::string, Module>& modules, const Parsed& parsed,
                              report::Report& report) {
    std::set<std::string_view> paths;
    for (const auto& [key, module] : modules) paths.insert(module.path);
    // Module paths come from `parsed`, so fewer distinct paths than parsed files means some file
    // has no module; one error covers however many are missing.
    if (paths.size() != parsed.size()) report.error("unreachable/cyclic module source omitted from traversal");
}

}  // namespace varkle::scan
