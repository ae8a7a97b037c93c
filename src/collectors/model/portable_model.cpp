#include "collectors/model/portable_model.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "collectors/common/file_entries.hpp"
#include "collectors/model/portable_fields.hpp"
#include "collectors/model/portable_nodes.hpp"
#include "collectors/model/source_model.hpp"
#include "collectors/syntax/code_only.hpp"
#include "collectors/syntax/collector_parse.hpp"
#include "parallel/ordered_map.hpp"
#include "policy/language.hpp"
#include "sys/internal_error.hpp"
#include "treesitter/nesting.hpp"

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

// One parser per grammar for a worker's run of files; a parser is reusable after each parse.
class Parsers {
public:
    Result<treesitter::Parser*> parser(treesitter::Grammar grammar, std::string_view path) {
        std::optional<treesitter::Parser>& slot = slots_[static_cast<std::size_t>(grammar)];
        if (!slot) {
            auto created = syntax::collector_parser(grammar, path);
            if (!created.ok()) return fail(created.error());
            slot.emplace(std::move(*created));
        }
        return &*slot;
    }

private:
    std::array<std::optional<treesitter::Parser>, 3> slots_;
};

struct FunctionNode {
    TSNode node;
    std::optional<TSNode> owner;  // the class node that directly owns it
};

struct ModelNodes {
    std::vector<TSNode> classes;
    std::vector<FunctionNode> functions;
    treesitter::DefinitionNesting nesting;
    bool nested_too_deeply = false;  // a class or function lies past the limit: the file is refused
};

bool kind_is(TSNode node, std::string_view kind) { return ts_node_type(node) == kind; }

// `ancestors` ends with the function's parent. Found from the walk's own path: asking the tree for a
// node's parent costs a search from the root each time.
std::optional<TSNode> direct_class_owner(const std::vector<TSNode>& ancestors, const policy::TreeKinds& language) {
    auto above = [&](std::size_t levels) -> std::optional<TSNode> {
        if (ancestors.size() < levels) return std::nullopt;
        return ancestors[ancestors.size() - levels];
    };
    if (typescript(language)) {
        auto grandparent = above(2);
        if (grandparent && class_node(ts_node_type(*grandparent), language)) return grandparent;
        return std::nullopt;
    }
    std::size_t level = 1;
    if (auto parent = above(1); parent && kind_is(*parent, "decorated_definition")) level = 2;
    auto block = above(level);
    auto owner = above(level + 1);
    if (block && owner && kind_is(*block, "block") && class_node(ts_node_type(*owner), language)) return owner;
    return std::nullopt;
}

// Classes and functions among the named nodes the masking walk hands over, in pre-order (named children only, so
// Python's anonymous `lambda` keyword is no function).
syntax::NamedNodeVisitor model_node_collector(ModelNodes& nodes, const policy::TreeKinds& language) {
    return [&nodes, &language](TSNode node, const std::vector<TSNode>& ancestors) {
        const std::string_view kind = ts_node_type(node);
        const bool is_class = class_node(kind, language);
        const bool is_function = function_node(kind, language);
        if (nodes.nesting.too_deep(ancestors.size(), is_class || is_function)) nodes.nested_too_deeply = true;
        if (is_class) nodes.classes.push_back(node);
        if (is_function) nodes.functions.push_back({node, direct_class_owner(ancestors, language)});
    };
}

using ByteRange = std::pair<std::uint64_t, std::uint64_t>;

ByteRange range_of(TSNode node) { return {ts_node_start_byte(node), ts_node_end_byte(node)}; }

Result<ClassFact> portable_class(TSNode node, std::string_view source, std::string_view code, std::string_view path,
                                 const policy::TreeKinds& language) {
    ClassFact fact;
    fact.name = node_name(node, source);
    fact.symbol = std::string(path) + "::" + fact.name;
    fact.location = node_location(path, node);
    fact.type_parameters = portable_type_parameters(node, source, language);
    fact.code = std::string(text_of(node, code));
    const std::string_view header = header_before_body(node, source, language);
    fact.bases = class_bases(header_from_name(node, header, source), language, fact.name);
    fact.interface = policy::is_one_of(language.interfaces, ts_node_type(node)) ||
                     header.find("Protocol") != std::string_view::npos || header.find("ABC") != std::string_view::npos;
    fact.is_private = fact.name.starts_with('_');
    auto fields = class_fields(node, source, code, language);
    if (!fields.ok()) return fail(fields.error());
    fact.fields = std::move(*fields);
    fact.range = range_of(node);
    return fact;
}

// The range of `part` within `whole`, which holds it; an empty part (text_of's answer for text that is no valid
// UTF-8) is the empty range.
TextRange range_in_code(std::string_view whole, std::string_view part) {
    if (part.empty()) return {};
    const auto begin = static_cast<std::size_t>(part.data() - whole.data());
    return {begin, begin + part.size()};
}

// The function's texts are ranges of the file's code-only text, which `code` is shared as.
FunctionFact portable_function(TSNode node, std::string_view source, const SharedText& code, std::string_view path,
                               const policy::TreeKinds& language, const ClassFact* owner) {
    FunctionFact fact;
    fact.name = node_name(node, source);
    fact.symbol = std::string(path) + "::" + (owner ? owner->name + "." : std::string()) + fact.name;
    fact.location = node_location(path, node);
    fact.type_parameters = portable_type_parameters(node, source, language);
    fact.text = code;
    fact.source_range = range_in_code(*code, text_of(node, *code));
    TSNode body = field(node, "body");
    if (!ts_node_is_null(body)) fact.body_range = range_in_code(*code, text_of(body, *code));
    fact.is_private = fact.name.starts_with('_') ||
                      header_before_body(node, source, language).find("private ") != std::string_view::npos;
    fact.entry_point = owner != nullptr && fact.name == language.constructor;
    return fact;
}

// The file's share from its tree, the parse of `source` free of syntax errors.
Result<PortableFileModel> file_model_from_tree(const policy::TreeKinds& language, const std::string& path,
                                               std::string_view source, TSNode root) {
    ModelNodes nodes;
    const syntax::NamedNodeVisitor collect = model_node_collector(nodes, language);
    PortableFileModel file;
    file.code = shared_text(syntax::code_only_from_tree(path, source, root, &collect));
    if (nodes.nested_too_deeply)
        return fail("collector parse error in " + path + ": " + std::string(treesitter::kDefinitionsNestedTooDeeply));

    file.classes.reserve(nodes.classes.size());
    std::map<ByteRange, std::size_t> class_by_range;  // the first class of each range owns its methods
    for (TSNode node : nodes.classes) {
        auto fact = portable_class(node, source, *file.code, path, language);
        if (!fact.ok()) return fail(fact.error());
        class_by_range.try_emplace(fact->range, file.classes.size());
        file.classes.push_back(std::move(*fact));
    }
    file.functions.reserve(nodes.functions.size());
    for (const FunctionNode& function : nodes.functions) {
        ClassFact* owner = nullptr;
        if (function.owner) {
            auto found = class_by_range.find(range_of(*function.owner));
            if (found != class_by_range.end()) owner = &file.classes[found->second];
        }
        if (owner) owner->methods.push_back(file.functions.size());
        file.functions.push_back(portable_function(function.node, source, file.code, path, language, owner));
    }
    return file;
}

// The file's share from `parse`, a parse of it done elsewhere.
Result<PortableFileModel> file_model_from_parse(std::string_view language_name, const std::string& path,
                                                std::string_view source, const treesitter::Parse& parse) {
    auto grammar = parser_language(language_name, path);
    if (!grammar.ok()) return fail(grammar.error());
    if (auto failure = syntax::collector_parse_failure(*grammar, path, parse)) return fail(std::move(*failure));
    return file_model_from_tree(*portable_language(language_name), path, source, parse.tree->root());
}

// The file's share from a parse of its own.
Result<PortableFileModel> parsed_file_model(std::string_view language_name, const std::string& path,
                                            std::string_view source, Parsers& parsers) {
    auto grammar = parser_language(language_name, path);
    if (!grammar.ok()) return fail(grammar.error());
    auto parser = parsers.parser(*grammar, path);
    if (!parser.ok()) return fail(parser.error());
    auto tree = syntax::parse_collector_tree(**parser, *grammar, path, source);
    if (!tree.ok()) return fail(tree.error());
    return file_model_from_tree(*portable_language(language_name), path, source, tree->root());
}

using FileShares = std::vector<std::optional<Result<PortableFileModel>>>;

// The shares of every captured file, in path order, joined; the first failure in path order wins, whatever
// finished first.
Result<SourceModel> merge_file_models(const input::Input& input, FileShares& shares) {
    if (shares.size() != input.files.size()) internal_error("a portable file model for every captured file");
    std::size_t functions = 0;
    std::size_t classes = 0;
    for (const auto& share : shares) {
        if (!share->ok()) return fail(share->error());
        functions += share->value().functions.size();
        classes += share->value().classes.size();
    }
    SourceModel model;
    model.functions.reserve(functions);
    model.classes.reserve(classes);
    auto file = input.files.begin();
    for (auto& share : shares) {
        PortableFileModel& part = share->value();
        for (ClassFact& type : part.classes) shift_methods(type, model.functions.size());
        std::move(part.functions.begin(), part.functions.end(), std::back_inserter(model.functions));
        std::move(part.classes.begin(), part.classes.end(), std::back_inserter(model.classes));
        model.code_by_path.emplace_hint(model.code_by_path.end(), file->first, std::move(part.code));
        ++file;
    }
    return model;
}

}  // namespace

PortableFileModels::PortableFileModels(std::string_view language, const input::Input& input)
    : language_(language), input_(input), files_(common::file_entries(input.files)), shares_(input.files.size()) {}

void PortableFileModels::add(std::size_t index, const treesitter::Parse* parse) {
    if (index >= shares_.size() || shares_[index]) internal_error("one portable file model per captured file");
    const common::FileEntry& file = *files_[index];
    if (parse != nullptr && portable_language(language_) != nullptr) {
        shares_[index].emplace(file_model_from_parse(language_, file.first, file.second, *parse));
    } else {
        Parsers parsers;
        shares_[index].emplace(parsed_file_model(language_, file.first, file.second, parsers));
    }
}

bool PortableFileModels::complete() const {
    return std::all_of(shares_.begin(), shares_.end(), [](const auto& share) { return share.has_value(); });
}

Result<SourceModel> PortableFileModels::merge() {
    if (!complete()) internal_error("every portable file model before the merge");
    FileShares shares = std::move(shares_);
    shares_.clear();
    return merge_file_models(input_, shares);
}

Result<SourceModel> portable_source_model(std::string_view language, const input::Input& input) {
    // Every file is processed, and the first failure in path order wins, whatever finished first.
    FileShares shares = parallel::ordered_map<std::optional<Result<PortableFileModel>>>(
        common::file_entries(input.files), [] { return Parsers{}; },
        [&](Parsers& parsers, const common::FileEntry* file) {
            return std::optional<Result<PortableFileModel>>(
                parsed_file_model(language, file->first, file->second, parsers));
        });
    return merge_file_models(input, shares);
}

}  // namespace varkle::collectors::model
