#include "scan/references.hpp"

#include "scan/module_files.hpp"

namespace varkle::scan {

std::set<std::string> referenced_sources(const Parsed& parsed, report::Report& report) {
    std::set<std::string> found;
    for (const auto& [path, file] : parsed) {
        auto done = references(*file, file->root().all(rust::Role::Item), file_base(path), directory(path), parsed,
                               found, 0);
        if (!done.ok()) report.error(path + ": " + done.error());
    }
    return found;
}

Result<void> references(const rust::File& file, const std::vector<const rust::Node*>& items, std::string_view base,
                        std::string_view attribute_base, const Parsed& parsed, std::set<std::string>& found,
                        std::size_t depth) {
    // The depth bound also bounds this recursion.
    if (depth > MODULE_NESTING_LIMIT) return fail("module nesting limit exceeded");
    for (const rust::Node* item : items) {
        if (item->kind != rust::Kind::ItemMod) continue;
        if (item->has(rust::flag::Content)) {
            auto next = inline_base(file, *item, base, attribute_base);
            if (!next.ok()) return fail(next.error());
            auto inner = references(file, item->all(rust::Role::Item), *next, *next, parsed, found, depth + 1);
            if (!inner.ok()) return inner;
        } else {
            auto target = module_file(file, *item, base, attribute_base, parsed);
            if (!target.ok()) return fail(target.error());
            found.insert(std::move(*target));
        }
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
