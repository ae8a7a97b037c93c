#pragma once
// The Python and TypeScript share of the collectors' source model, one file at a time: a file's share is made
// from its parse (the scan's, on the worker that parsed the file, while the tree is alive, or one parsed for the
// model), and the shares are merged in path order.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "collectors/model/source_model.hpp"
#include "input/input.hpp"
#include "sys/result.hpp"
#include "treesitter/parser.hpp"

namespace varkle::collectors::model {

// One file's share of the model; its classes' method indexes count from its own first function.
struct PortableFileModel {
    SharedText code;
    std::vector<FunctionFact> functions;
    std::vector<ClassFact> classes;
};

// The shares of the captured files, made from parses done elsewhere (the scan's), one slot per file.
class PortableFileModels {
public:
    // Empty slots for the model of `language`, as portable_source_model takes it; `input` must outlive the object.
    PortableFileModels(std::string_view language, const input::Input& input);

    // The share of the file at `index` in Input::files, made from `parse`, a parse of the file as a collector parse
    // would make it (the same grammar and compatibility retry, so the same tree or the same failure, whose message
    // is the share's); when null, from a collector parse of its own. Each index once, from any thread.
    void add(std::size_t index, const treesitter::Parse* parse);

    // Whether every file has its share.
    bool complete() const;

    // The model of every file, as portable_source_model gives it; uses the shares up. Needs complete().
    Result<SourceModel> merge();

private:
    std::string language_;
    const input::Input& input_;
    std::vector<const input::FileMap::value_type*> files_;
    std::vector<std::optional<Result<PortableFileModel>>> shares_;
};

}  // namespace varkle::collectors::model
