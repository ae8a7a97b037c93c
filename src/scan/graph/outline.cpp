/*
 * Builds a FileOutline by walking a file's items. Outliner::add_items records a module's bindings
 * and turns each `mod` item into a declaration, and module appends an inline module's entry and
 * recurses into its items. OutlineReader keeps the outline across parts. Its constructor makes the
 * top-level entry, and each read adds a part's items to entry 0 and appends that part's inline
 * modules.
 */
#include "scan/graph/outline.hpp"

#include <utility>

#include "scan/graph/imports.hpp"
#include "scan/module_files.hpp"
#include "scan/references.hpp"

namespace varkle::scan {
namespace {

class Outliner {
public:
    Outliner(const rust::File& file, const input::FileMap& files, FileOutline& outline)
        : file_(file), files_(files), outline_(outline) {}

    // Appends the module of `items` and, after it, its inline modules, depth first. The nesting limit bounds
    // the recursion.
    void module(std::vector<const rust::Node*> items, const std::string& base, const std::string& attribute_base,
                std::size_t depth) {
        // The index is taken before the entry is appended, and the entry is appended even past the
        // limit. A parent's inline_module index therefore names an entry, and the walk sees the
        // flag.
        const std::size_t index = outline_.modules.size();
        outline_.modules.emplace_back();
        if (depth > MODULE_NESTING_LIMIT) {
            outline_.modules[index].beyond_nesting_limit = true;
            return;
        }
        add_items(index, std::move(items), base, attribute_base, depth);
    }

    // Adds `items` to the module at `index`, after the items it has already read.
    void add_items(std::size_t index, std::vector<const rust::Node*> items, const std::string& base,
                   const std::string& attribute_base, std::size_t depth) {
        // After a failure no later part adds bindings; on a new failure the partial map is cleared
        // so only the failure remains.
        if (!outline_.modules[index].imports_failure) {
            if (auto added = add_bindings(file_, items, outline_.modules[index].imports); !added.ok()) {
                outline_.modules[index].imports = {};
                outline_.modules[index].imports_failure = added.error();
            }
        }
        for (const rust::Node* item : items) {
            if (item->kind != rust::Kind::ItemMod) continue;
            ModuleDeclaration declaration;
            declaration.name = std::string(file_.name_text(item->name));
            if (item->has(rust::flag::Content)) {
                if (auto next = inline_base(file_, *item, base, attribute_base); next.ok()) {
                    // The size before module() appends is the index of the entry it creates, and
                    // its own inline modules follow it. Entries are reached by index because that
                    // append can move the vector.
                    declaration.inline_module = outline_.modules.size();
                    // An inline module's path gives both bases of its items.
                    module(item->all(rust::Role::Item), *next, *next, depth + 1);
                } else {
                    declaration.failure = next.error();
                }
            } else if (auto target = module_file(file_, *item, base, attribute_base, files_); target.ok()) {
                declaration.file = std::move(*target);
            } else {
                declaration.failure = target.error();
            }
            outline_.modules[index].declarations.push_back(std::move(declaration));
        }
        // These items replace any earlier ones, so across parts the top level keeps only the
        // latest part's items.
        outline_.modules[index].items = std::move(items);
    }

private:
    const rust::File& file_;
    const input::FileMap& files_;
    FileOutline& outline_;
};

}  // namespace

FileOutline outline(const rust::File& file, const std::string& path, const input::FileMap& files) {
    OutlineReader reader(path, files);
    reader.read(file);
    return reader.take();
}

OutlineReader::OutlineReader(const std::string& path, const input::FileMap& files)
    : files_(files), base_(file_base(path)), attribute_base_(directory(path)) {
    outline_.modules.emplace_back();
}

void OutlineReader::read(const rust::File& part) {
    // Recorded before reading, so the entries from here on are this part's.
    first_new_ = outline_.modules.size();
    Outliner(part, files_, outline_).add_items(0, part.root().all(rust::Role::Item), base_, attribute_base_, 0);
}

void OutlineReader::release_items() {
    outline_.modules[0].items = {};
    for (std::size_t i = first_new_; i < outline_.modules.size(); ++i) outline_.modules[i].items = {};
}

}  // namespace varkle::scan
