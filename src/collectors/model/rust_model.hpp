#pragma once
// The Rust share of the collectors' source model, one file at a time: a file's share is made from its parse
// (on the thread that parsed it, while the tree is alive), and the shares are merged in path order.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "collectors/model/source_model.hpp"
#include "collectors/syntax/code_only.hpp"
#include "input/input.hpp"
#include "rust/parser.hpp"
#include "sys/result.hpp"

namespace varkle::collectors::model {

// Class key (path "::" owner) -> class.
using ClassMap = std::map<std::string, ClassFact>;

// One file's share of the model; its classes' method indexes count from its own first function.
struct RustFileModel {
    SharedText code;              // null when left to the merge, which makes it from the file and `masks`
    syntax::RustCodeMasks masks;
    std::vector<FunctionFact> functions;
    ClassMap classes;
};

// When a share's code-only text is made: at once, or when the shares are merged (from the file and the ranges
// the parse showed to be non-code), so that a share made during a longer pass holds no copy of its file.
enum class FileCode { FromTree, Later };

// The file's share, or "collector parse error in {path}: {error}" when it did not parse.
Result<RustFileModel> rust_file_model(const std::string& path, const rust::ParseResult& parsed, FileCode code);

// The model of every captured file from their shares, one per file of `input` in path order (taken apart on the
// way): the first failure in path order wins. Where the shares' class keys meet, the model is built again file
// by file from the input.
Result<SourceModel> merge_rust_file_models(const input::Input& input, std::vector<Result<RustFileModel>>& files);

// The shares of the captured files, made from parses done elsewhere (the scan's), one slot per file.
class RustFileModels {
public:
    // Empty slots; `input` must outlive the object.
    explicit RustFileModels(const input::Input& input);

    // The share of the file at `index` in Input::files: each index once, from any thread.
    void add(std::size_t index, const rust::ParseResult& parsed);

    // Whether every file has its share.
    bool complete() const;

    // The model of every file, as rust_source_model gives it; uses the shares up. Needs complete().
    Result<SourceModel> merge();

private:
    const input::Input& input_;
    std::vector<const std::string*> paths_;
    std::vector<std::optional<Result<RustFileModel>>> files_;
};

}  // namespace varkle::collectors::model
