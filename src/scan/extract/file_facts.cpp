/*
 * Gathers, part by part, the declaration and callable steps of every module in one file's outline,
 * and pairs each module of the tree with the extract it reads from. The top level, at index 0,
 * spans all parts: its declarations and callables build up across calls to read. An inline module
 * lies in one part and is read whole when it first appears. Call read once per part, after the
 * outline has read that part, and call take once at the end, because take moves the facts out.
 */
#include "scan/extract/file_facts.hpp"

#include <iterator>
#include <utility>
#include <variant>

namespace varkle::scan {

FileFactsReader::FileFactsReader(const std::string& path, std::string_view text)
    : path_(path), text_(text), top_callables_(path, text) {
    // Index 0 has to exist before the first read, because read appends top-level steps before it
    // resizes to the outline's size.
    facts_.modules.emplace_back();
}

void FileFactsReader::read(const rust::File& part, const OutlineReader& outline) {
    const std::vector<OutlineModule>& modules = outline.outline().modules;
    // The top level's steps continue those of the parts before; its declarations end at the first failure.
    if (!top_declarations_ended_) {
        std::vector<DeclarationStep> steps = module_declarations(part, path_, modules[0].items);
        // After a part's top-level steps end in a failure, later parts add no top-level
        // declarations, so the list stops where a single walk of the whole file would stop.
        top_declarations_ended_ = !steps.empty() && std::holds_alternative<DeclarationFailure>(steps.back());
        std::vector<DeclarationStep>& all = facts_.modules[0].declarations;
        all.insert(all.end(), std::make_move_iterator(steps.begin()), std::make_move_iterator(steps.end()));
    }
    top_callables_.read(part, modules[0].items);
    // An inline module lies whole in one part.
    facts_.modules.resize(modules.size());
    // first_new skips modules already read from earlier parts; a module past the nesting limit
    // keeps the empty extract that resize gave it.
    for (std::size_t i = outline.first_new(); i < modules.size(); ++i) {
        if (modules[i].beyond_nesting_limit) continue;
        facts_.modules[i].declarations = module_declarations(part, path_, modules[i].items);
        facts_.modules[i].callables = module_callables(part, path_, text_, modules[i].items);
    }
}

FileFacts FileFactsReader::take() {
    // Top-level callables are gathered across parts by top_callables_ and are moved in only here.
    facts_.modules[0].callables = top_callables_.take();
    return std::move(facts_);
}

std::vector<ModuleUse> module_uses(const std::map<std::string, Module>& modules, const ModuleExtracts& extracts) {
    std::map<const ModuleExtract*, std::size_t> uses;
    // Counts the keys that reach each extract. A file declared under two keys gives one extract a
    // count of 2, which marks both uses shared so they copy instead of moving. Every key in
    // modules must be present in extracts, because at throws on a missing key.
    for (const auto& [key, module] : modules) ++uses[extracts.at(key)];
    std::vector<ModuleUse> result;
    result.reserve(modules.size());
    for (const auto& [key, module] : modules) {
        ModuleExtract* extract = extracts.at(key);
        // The key pointer points into the modules map and stays valid only while that map lives.
        result.push_back(ModuleUse{&key, extract, uses[extract] > 1});
    }
    return result;
}

}  // namespace varkle::scan
