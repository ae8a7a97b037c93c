#include <memory>
#include <optional>
#include <vector>

#include "collectors/model/source_model.hpp"
#include "collectors/syntax/code_only.hpp"
#include "collectors/syntax/collector_parse.hpp"
#include "parallel/ordered_map.hpp"
#include "policy/language.hpp"

namespace varkle::collectors::model {
namespace {

// The grammar of the path's extension in the language's row; a path the row does not list gets the row's first
// grammar. A language without grammars has no model here.
Result<treesitter::Grammar> parser_language(std::string_view language, std::string_view path) {
    if (auto named = policy::language_named(language)) {
        if (const policy::SourceExtension* extension = policy::source_extension(*named, path))
            if (extension->grammar) return *extension->grammar;
        for (const policy::SourceExtension& extension : policy::language_row(*named).extensions)
            if (extension.grammar) return *extension.grammar;
    }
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
    struct NoState {};
    auto partials = parallel::ordered_map<std::optional<Result<SourceModel>>>(
        files, [] { return NoState{}; },
        [&](NoState&, const std::pair<const std::string, std::string>* file) {
            return std::optional<Result<SourceModel>>(
                append_portable_file(SourceModel{}, language, file->first, file->second));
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
