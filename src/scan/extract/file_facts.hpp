#pragma once
// What the scan keeps of one parsed file once its tree is released: for every module of the file's outline, the
// declaration and callable steps taken from the module's items. Taken on the worker that parsed the file, right
// after its outline, so that no tree outlives its worker's turn.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "rust/syntax.hpp"
#include "scan/extract/callables.hpp"
#include "scan/extract/declarations.hpp"
#include "scan/extract/module_extracts.hpp"
#include "scan/graph/outline.hpp"

namespace varkle::scan {

struct ModuleExtract {
    std::vector<DeclarationStep> declarations;
    FoundCallables callables;
};

struct FileFacts {
    // By index into the outline's modules; a module past the nesting limit has nothing.
    std::vector<ModuleExtract> modules;
};

// One module of the tree and the extract its steps come from. A `shared` extract serves more than one module
// (a file declared twice) and is copied from; the others are moved from.
struct ModuleUse {
    const std::string* key;
    ModuleExtract* extract;
    bool shared = false;
};

// Every module of `modules` in key order, with its extract.
std::vector<ModuleUse> module_uses(const std::map<std::string, Module>& modules, const ModuleExtracts& extracts);

// A module's steps out of its extract: a copy of a shared extract's, else the steps themselves, whose room is
// released.
template <typename Steps>
Steps take(const ModuleUse& use, Steps& steps) {
    if (use.shared) return steps;
    Steps taken = std::move(steps);
    steps = Steps{};
    return taken;
}

// The steps of every module of a file's outline, read part after part (rust::parse_file_in_parts; a file read
// whole is one part); `text` is the file's text.
class FileFactsReader {
public:
    FileFactsReader(const std::string& path, std::string_view text);
    // The steps of the part's items: `outline` has just read the part (OutlineReader).
    void read(const rust::File& part, const OutlineReader& outline);
    FileFacts take();

private:
    const std::string& path_;
    std::string_view text_;
    FileFacts facts_;
    CallableReading top_callables_;
    bool top_declarations_ended_ = false;
};

}  // namespace varkle::scan
