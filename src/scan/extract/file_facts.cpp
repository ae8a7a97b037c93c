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

}  // namespace varkle::scan
