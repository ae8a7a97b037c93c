#include <tbb/parallel_for.h>

#include <memory>
#include <optional>
#include <vector>

#include "collectors/model/source_model.hpp"
#include "collectors/syntax/code_only.hpp"
#include "collectors/syntax/collector_parse.hpp"
#include "collectors/syntax/extension.hpp"

namespace varkle::collectors::model {
namespace {

Result<treesitter::Grammar> parser_language(std::string_view language, std::string_view path) {
    if (language == "python") return treesitter::Grammar::Python;
    if (language == "typescript")
        return syntax::file_extension(path) == "tsx" ? treesitter::Grammar::Tsx : treesitter::Grammar::TypeScript;
    return fail("no portable source model for " + std::string(language));
}

// One file's part of the model. So far that is its code-only text; classes and functions come with the
// collectors that read them.
Result<SourceModel> append_portable_file(SourceModel partial, std::string_view language, const std::string& path,
                                         std::string_view source) {
    auto grammar = parser_language(language, path);
    if (!grammar.ok()) return fail(grammar.error());
    auto tree = syntax::parse_collector_tree(*grammar, path, source);
    if (!tree.ok()) return fail(tree.error());
    partial.code_by_path.emplace(
        path, std::make_shared<const std::string>(syntax::code_only_from_tree(path, source, tree->root())));
    return partial;
}

}  // namespace

Result<SourceModel> portable_source_model(std::string_view language, const input::Input& input) {
    std::vector<const std::pair<const std::string, std::string>*> files;
    for (const auto& entry : input.files) files.push_back(&entry);
    // Every file is processed, and the first failure in path order wins, whatever finished first.
    std::vector<std::optional<Result<SourceModel>>> partials(files.size());
    tbb::parallel_for(std::size_t{0}, files.size(), [&](std::size_t i) {
        partials[i].emplace(append_portable_file(SourceModel{}, language, files[i]->first, files[i]->second));
    });
    SourceModel model;
    for (auto& partial : partials) {
        if (!partial->ok()) return fail(partial->error());
        SourceModel& part = partial->value();
        for (FunctionFact& function : part.functions) model.functions.push_back(std::move(function));
        for (ClassFact& type : part.classes) model.classes.push_back(std::move(type));
        model.code_by_path.merge(part.code_by_path);
    }
    return model;
}

}  // namespace varkle::collectors::model
