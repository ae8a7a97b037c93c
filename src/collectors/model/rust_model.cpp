#include <memory>

#include "collectors/model/source_model.hpp"
#include "collectors/syntax/code_only.hpp"

namespace varkle::collectors::model {

// So far the model holds the code-only text of every file; functions and classes come with the Rust
// collectors that read them.
Result<SourceModel> rust_source_model(const input::Input& input) {
    SourceModel model;
    for (const auto& [path, text] : input.files)
        model.code_by_path.emplace(path, std::make_shared<const std::string>(syntax::rust_code_only(text)));
    return model;
}

}  // namespace varkle::collectors::model
