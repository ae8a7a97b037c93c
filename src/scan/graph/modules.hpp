#pragma once
// The module tree of every root file: one `Module` per file module and inline module, keyed by the root path
// followed by "::" and a module name per level, each with the bindings of its own top-level `use` items, and
// beside it the index of the module in its file's outline, where the module's extracted steps are found.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "report/report.hpp"
#include "scan/facts.hpp"
#include "scan/extract/module_extracts.hpp"
#include "scan/parse.hpp"
#include "sys/result.hpp"

namespace varkle::scan {

// Module key -> the index of the module in its file's outline (and in the file's extracted facts).
using ModuleOutlines = std::map<std::string, std::size_t>;

struct ModuleGraph {
    std::map<std::string, Module> modules;
    ModuleOutlines outlines;
};

// Module key -> the module's extracted steps in `parsed`, for every module of the graph.
ModuleExtracts module_extracts(const ModuleGraph& graph, Parsed& parsed);

// Walks one root's tree depth first, pre-order, into a map shared by all roots.
class ModuleWalker {
public:
    ModuleWalker(std::string root, const Parsed& parsed, ModuleGraph& result);

    // Visits the module at index `module` of the outline of the file at `path`.
    Result<void> visit(const std::string& path, const std::string& key, std::size_t module);
    Result<void> visit_child(const ModuleDeclaration& declaration, const std::string& path, const std::string& key);
    Result<void> insert(const std::string& path, const std::string& key, std::size_t module);

private:
    std::string root_;
    const Parsed& parsed_;
    std::vector<std::string> stack_;  // the root file, then the file of each file module being walked
    ModuleGraph& result_;
};

// The modules of every root, in the given (ascending) root order. Each module's bindings are moved out of its
// outline when no other module reads it. Each root's failure is recorded with
// `Report::error`; the modules inserted before it stay and the other roots are still walked.
ModuleGraph collect_modules(const std::vector<std::string>& roots, Parsed& parsed, report::Report& report);

// Records "unreachable/cyclic module source omitted from traversal" once when some parsed file is the path of
// no module.
void validate_module_coverage(const std::map<std::string, Module>& modules, const Parsed& parsed,
                              report::Report& report);

}  // namespace varkle::scan
