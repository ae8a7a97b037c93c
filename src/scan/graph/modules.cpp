#include "scan/graph/modules.hpp"

#include <algorithm>
#include <set>

#include "scan/graph/imports.hpp"
#include "scan/module_files.hpp"
#include "scan/references.hpp"
#include "sys/internal_error.hpp"

namespace varkle::scan {
namespace {

// Non-overlapping "::" separators of the key below the root.
std::size_t separators_below_root(std::string_view key, std::string_view root) {
    if (key.substr(0, root.size()) == root) key.remove_prefix(root.size());
    std::size_t count = 0;
    for (std::size_t at = key.find("::"); at != std::string_view::npos; at = key.find("::", at + 2)) ++count;
    return count;
}

}  // namespace

std::vector<ModuleView> module_views(const std::map<std::string, Module>& modules, const ModuleTrees& trees) {
    std::vector<ModuleView> views;
    views.reserve(modules.size());
    for (const auto& [key, module] : modules) {
        auto syntax = trees.find(key);
        if (syntax == trees.end()) internal_error("a module without its items: " + key);
        views.push_back(ModuleView{&module, &syntax->second});
    }
    return views;
}

ModuleWalker::ModuleWalker(std::string root, const Parsed& parsed, ModuleGraph& result)
    : root_(std::move(root)), parsed_(parsed), stack_{root_}, result_(result) {}

Result<void> ModuleWalker::visit(const std::string& path, const std::string& key,
                                 const std::vector<const rust::Node*>& items, const std::string& base,
                                 const std::string& attribute_base) {
    // These limits also bound the recursion of the walk.
    if (stack_.size() > MODULE_NESTING_LIMIT || separators_below_root(key, root_) > MODULE_NESTING_LIMIT)
        return fail("module nesting limit exceeded");
    auto inserted = insert(path, key, items);
    if (!inserted.ok()) return inserted;
    for (const rust::Node* item : items) {
        if (item->kind != rust::Kind::ItemMod) continue;
        auto child = visit_child(*item, path, key, base, attribute_base);
        if (!child.ok()) return child;
    }
    return {};
}

Result<void> ModuleWalker::visit_child(const rust::Node& item, const std::string& path, const std::string& key,
                                       const std::string& base, const std::string& attribute_base) {
    const rust::File& file = *parsed_.at(path);
    const std::string child_key = key + "::" + std::string(file.name_text(item.name));
    if (item.has(rust::flag::Content)) {
        auto next = inline_base(file, item, base, attribute_base);
        if (!next.ok()) return fail(next.error());
        return visit(path, child_key, item.all(rust::Role::Item), *next, *next);
    }
    auto child_file = module_file(file, item, base, attribute_base, parsed_);
    if (!child_file.ok()) return fail(child_file.error());
    if (std::find(stack_.begin(), stack_.end(), *child_file) != stack_.end())
        return fail("cyclic module source: " + *child_file);
    stack_.push_back(*child_file);
    const rust::File& child = *parsed_.at(*child_file);
    auto visited = visit(*child_file, child_key, child.root().all(rust::Role::Item), file_base(*child_file),
                         directory(*child_file));
    stack_.pop_back();
    return visited;
}

Result<void> ModuleWalker::insert(const std::string& path, const std::string& key,
                                  const std::vector<const rust::Node*>& items) {
    const rust::FilePtr& file = parsed_.at(path);
    auto imports = bindings(*file, items);
    if (!imports.ok()) return fail(imports.error());
    Module module{key, root_, path, std::move(*imports)};
    result_.trees.insert_or_assign(key, ModuleSyntax{file.get(), items});
    auto [at, fresh] = result_.modules.insert_or_assign(key, std::move(module));
    (void)at;
    if (!fresh) return fail("ambiguous authored module: " + key + "; active-cfg analysis is not implemented");
    return {};
}

ModuleGraph collect_modules(const std::vector<std::string>& roots, const Parsed& parsed, report::Report& report) {
    ModuleGraph modules;
    for (const std::string& root : roots) {
        ModuleWalker walker(root, parsed, modules);
        const rust::File& file = *parsed.at(root);
        auto walked = walker.visit(root, root, file.root().all(rust::Role::Item), file_base(root), directory(root));
        if (!walked.ok()) report.error(walked.error());
    }
    return modules;
}

void validate_module_coverage(const std::map<std::string, Module>& modules, const Parsed& parsed,
                              report::Report& report) {
    std::set<std::string_view> paths;
    for (const auto& [key, module] : modules) paths.insert(module.path);
    if (paths.size() != parsed.size()) report.error("unreachable/cyclic module source omitted from traversal");
}

}  // namespace varkle::scan
