#pragma once
// The Rust share of the collectors' source model, one file at a time: a file's share is made from its parse
// (on the thread that parsed it, while the tree is alive), and the shares are merged in path order.

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <set>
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
    std::set<std::string> named_files;  // the captured files its `mod name;` declarations name
    std::vector<std::size_t> mains;     // its top-level `fn main`s, as positions in `functions`
};

// When a share's code-only text is made: at once, or when the shares are merged (from the file and the ranges
// the parse showed to be non-code), so that a share made during a longer pass holds no copy of its file.
enum class FileCode { FromTree, Later };

// The model of every captured file from their shares, one per file of `input` in path order (taken apart on the
// way): the first failure in path order wins. Where the shares' class keys meet, the model is built again file
// by file from the input.
Result<SourceModel> merge_rust_file_models(const input::Input& input, std::vector<Result<RustFileModel>>& files);

struct RustFileReading;

// The shares of the captured files, made from parses done elsewhere (the scan's), one slot per file.
class RustFileModels {
public:
    // Empty slots; `input` must outlive the object.
    explicit RustFileModels(const input::Input& input);
    ~RustFileModels();
    RustFileModels(RustFileModels&&) noexcept;

    // The share of the file at `index` in Input::files, read in parts (rust::parse_file_in_parts): each part in
    // order, then the parse's end, which makes the share or "collector parse error in {path}: {error}". Each
    // index once, from any thread.
    void add_part(std::size_t index, const rust::File& part);
    void end(std::size_t index, const std::optional<rust::ParseError>& error);

    // Whether every file has its share.
    bool complete() const;

    // The model of every file, as rust_source_model gives it; uses the shares up. Needs complete().
    Result<SourceModel> merge();

private:
    const input::Input& input_;
    std::vector<const std::string*> paths_;
    std::vector<std::optional<Result<RustFileModel>>> files_;
    std::vector<std::unique_ptr<RustFileReading>> readings_;  // files being read in parts
};

}  // namespace varkle::collectors::model
