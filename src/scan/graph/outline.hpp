#pragma once
// The module outline of one parsed file: its top level and every inline module in it, each with its items, the
// bindings of its `use` items and its `mod` declarations resolved to a file or to an inline module. It is made
// once per file, on the worker that parsed it, so the reference pass and the module walk read outlines only.
//
// A file module's items look for their files from the file's own path (scan/module_files.hpp), so the outline
// does not depend on which module declares the file.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "input/input.hpp"
#include "rust/syntax.hpp"
#include "scan/facts.hpp"

namespace varkle::scan {

inline constexpr std::size_t NO_INLINE_MODULE = static_cast<std::size_t>(-1);

// One `mod name;` or `mod name { ... }`, in source order among its module's items.
struct ModuleDeclaration {
    std::string name;
    std::size_t inline_module = NO_INLINE_MODULE;  // `mod name { ... }`: its index in `FileOutline::modules`
    std::string file;                              // `mod name;`: the corpus path of its file
    std::optional<std::string> failure;            // the declaration names nothing: why
};

struct OutlineModule {
    std::vector<const rust::Node*> items;  // in source order; emptied when the file's tree is released
    Imports imports;
    std::optional<std::string> imports_failure;  // the first failing binding fails them all
    std::vector<ModuleDeclaration> declarations;
    // Nested deeper than the nesting limit: nothing of it is read, so nothing is kept.
    bool beyond_nesting_limit = false;
};

struct FileOutline {
    std::vector<OutlineModule> modules;  // [0] is the file's top level; an inline module follows its parent
};

// The outline of the file at `path`. `files` are the captured paths a `mod name;` may name.
FileOutline outline(const rust::File& file, const std::string& path, const input::FileMap& files);

// The outline of a file read in parts (rust::parse_file_in_parts); `outline` is that of a file read as one part.
class OutlineReader {
public:
    OutlineReader(const std::string& path, const input::FileMap& files);
    // Adds the part's top-level items to the top level, and their inline modules after those of earlier parts.
    // The top level's items are then the part's own; the other modules from `first_new()` on are the part's.
    void read(const rust::File& part);
    std::size_t first_new() const { return first_new_; }
    const FileOutline& outline() const { return outline_; }
    // Forgets the items of the top level and of the part's modules (they die with the part).
    void release_items();
    FileOutline take() { return std::move(outline_); }

private:
    const input::FileMap& files_;
    std::string base_;
    std::string attribute_base_;
    FileOutline outline_;
    std::size_t first_new_ = 0;
};

}  // namespace varkle::scan
