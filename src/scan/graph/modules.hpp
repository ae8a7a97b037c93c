#pragma once
// The module tree of every root file: one `Module` per file module and inline module, keyed by the root path
// followed by "::" and a module name per level, each with the bindings of its own top-level `use` items, and
// beside it the module's items in its file's tree, which live only as long as the parsed files.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "report/report.hpp"
#include "scan/facts.hpp"
#include "scan/parse.hpp"
#include "sys/result.hpp"

namespace varkle::scan {

// A module's items: nodes of `file`, in source order.
struct ModuleSyntax {
    const rust::File* file = nullptr;
    std::vector<const rust::Node*> items;
};

// Module key -> the module's items, for the keys of the module map.
using ModuleTrees = std::map<std::string, ModuleSyntax>;

// A module with its items.
struct ModuleView {
    const Module* module = nullptr;
    const ModuleSyntax* syntax = nullptr;
};

// Every module with its items, in key order; every module key must have its items.
std::vector<ModuleView> module_views(const std::map<std::string, Module>& modules, const ModuleTrees& trees);

struct ModuleGraph {
    std::map<std::string, Module> modules;
    ModuleTrees trees;
};

// Walks one root's tree depth first, pre-order, into a map shared by all roots.
class ModuleWalker {
public:
    ModuleWalker(std::string root, const Parsed& parsed, ModuleGraph& result);

    // Visits the module at index `module` of the outline of the file at `path`.
    Result<void> visit(const std::string& path, const std::string& key, std::size_t module);
    Result<void> visit_child(const ModuleDeclaration& declaration, const std::string& path, const std::string& key);
    Result<void> insert(const std::string& path, const std::string& key, const OutlineModule& module);

private:
    std::string root_;
    const Parsed& parsed_;
    std::vector<std::string> stack_;  // the root file, then the file of each file module being walked
    ModuleGraph& result_;
};

// The modules of every root, in the given (ascending) root order. Each root's failure is recorded with
// `Report::error`; the modules inserted before it stay and the other roots are still walked.
ModuleGraph collect_modules(const std::vector<std::string>& roots, const Parsed& parsed, report::Report& report);

// Records "unreachable/cyclic module source omitted from traversal" once when some parsed file is the path of
// no module.
void validate_module_coverage(const std::map<std::string, Module>& modules, const Parsed& parsed,
                              report::Report& report);

}  // namespace varkle::scan
