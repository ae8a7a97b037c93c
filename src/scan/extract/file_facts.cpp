#include "scan/extract/file_facts.hpp"

namespace varkle::scan {

FileFacts extract_file(const rust::File& file, const std::string& path, std::string_view text,
                       const FileOutline& outline) {
    FileFacts facts;
    facts.modules.resize(outline.modules.size());
    for (std::size_t i = 0; i < outline.modules.size(); ++i) {
        const OutlineModule& module = outline.modules[i];
        if (module.beyond_nesting_limit) continue;
        facts.modules[i].declarations = module_declarations(file, path, module.items);
        facts.modules[i].callables = module_callables(file, path, text, module.items);
    }
    return facts;
}

std::vector<ModuleUse> module_uses(const std::map<std::string, Module>& modules, const ModuleExtracts& extracts) {
    std::map<const ModuleExtract*, std::size_t> uses;
    for (const auto& [key, module] : modules) ++uses[extracts.at(key)];
    std::vector<ModuleUse> result;
    result.reserve(modules.size());
    for (const auto& [key, module] : modules) {
        ModuleExtract* extract = extracts.at(key);
        result.push_back(ModuleUse{&key, extract, uses[extract] > 1});
    }
    return result;
}

}  // namespace varkle::scan
