#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "collectors/common/complexity.hpp"
#include "collectors/common/file_entries.hpp"
#include "collectors/model/rust_model.hpp"
#include "collectors/model/source_model.hpp"
#include "collectors/syntax/code_only.hpp"
#include "parallel/ordered_map.hpp"
#include "rust/parser.hpp"
#include "rust/printer.hpp"
#include "rust/walk.hpp"
#include "scan/graph/outline.hpp"
#include "scan/references.hpp"
#include "sys/internal_error.hpp"

namespace varkle::collectors::model {

// What makes a file's top-level `fn main` its crate's entry point: the file is a root, one that no `mod`
// declaration of the corpus names, as the scan's module tree has it.
struct FileModules {
    FileModules(const std::string& path, const input::FileMap& files) : outline(path, files) {}
    scan::OutlineReader outline;     // the file's `mod` declarations, read a part at a time
    std::vector<std::size_t> mains;  // positions of its top-level `fn main`s among the model's functions
};

namespace {

using rust::Child;
using rust::Kind;
using rust::Node;
using rust::Role;

// The code-only token texts of one file's nodes, written straight from their tokens. A type's text is made in a
// reused buffer and allocated once at its size; the functions' texts go one after another into one text of the
// file, which every function of the file shares.
class CodeTexts {
public:
    // `functions`: the functions' text so far, when a file is read in parts.
    explicit CodeTexts(const rust::File& file, std::string functions = {})
        : file_(file), functions_(std::move(functions)) {}

    std::string of(const Node* node) {
        buffer_.clear();
        rust::append_token_text(file_, node, buffer_, rust::LiteralText::Blanked);
        return buffer_;
    }

    // A function's whole text, its signature and body joined by a space, and the body's text when it has one,
    // for a function with type parameters; the body's complexity for every function with a body. A function
    // without type parameters keeps empty ranges: its body is read once here, in a reused buffer.
    void function(const Node* signature, const Node* body, FunctionFact& fact) {
        if (fact.type_parameters.empty()) {
            if (body == nullptr) return;
            fact.body_range = TextRange{};
            buffer_.clear();
            rust::append_token_text(file_, body, buffer_, rust::LiteralText::Blanked);
            fact.complexity = common::cyclomatic_complexity(buffer_, policy::Language::Rust);
            return;
        }
        const std::size_t start = functions_.size();
        rust::append_token_text(file_, signature, functions_, rust::LiteralText::Blanked);
        functions_ += ' ';
        const std::size_t body_start = functions_.size();
        rust::append_token_text(file_, body, functions_, rust::LiteralText::Blanked);
        fact.source_range = TextRange{start, functions_.size()};
        if (body == nullptr) return;
        fact.body_range = TextRange{body_start, functions_.size()};
        fact.complexity =
            common::cyclomatic_complexity(std::string_view(functions_).substr(body_start), policy::Language::Rust);
    }

    const rust::File& file() const { return file_; }
    // The functions' text so far, to be shared by the functions made from it.
    std::string release_function_texts() { return std::move(functions_); }

private:
    const rust::File& file_;
    std::string buffer_;
    std::string functions_;
};

report::Location rust_location(const std::string& path, const rust::Span& span) {
    return report::Location{path, span.start.line, std::uint64_t{span.start.column} + 1};
}

std::optional<std::string> rust_type_name(const rust::File& file, const Node* type) {
    if (type == nullptr || type->kind != Kind::TypePath) return std::nullopt;
    const Node* path = type->child(Role::Path);
    if (path == nullptr) return std::nullopt;
    const std::vector<const Node*> segments = path->all(Role::Segment);
    if (segments.empty()) return std::nullopt;
    return std::string(file.name_text(segments.back()->name));
}

std::string rust_owner(const std::string& module, std::string_view name) {
    return module.empty() ? std::string(name) : module + "::" + std::string(name);
}

std::string rust_class_key(const std::string& path, const std::string& module, std::string_view name) {
    return path + "::" + rust_owner(module, name);
}

std::vector<std::string> rust_type_parameters(const rust::File& file, const Node* generics) {
    std::vector<std::string> names;
    if (generics == nullptr) return names;
    for (const Child& c : generics->children)
        if (c.node->kind == Kind::TypeParam) names.emplace_back(file.name_text(c.node->name));
    return names;
}

bool has_visibility(const Node& item) { return item.child(Role::Vis) != nullptr; }

// `#[test]`, `#[bench]`, or an attribute whose path ends in `test` (`#[tokio::test]`): the test harness calls the
// function, never its name.
bool harness_function(const rust::File& file, const Node& item) {
    for (const Node* attribute : item.all(Role::Attr)) {
        const Node* path = attribute->child(Role::Path);
        if (path == nullptr) continue;  // a doc comment
        const std::vector<const Node*> segments = path->all(Role::Segment);
        if (segments.empty()) continue;
        const std::string_view last = file.name_text(segments.back()->name);
        if (last == "test" || (segments.size() == 1 && last == "bench")) return true;
    }
    return false;
}

// One function from its item: the signature, then the body when there is one.
FunctionFact rust_function(CodeTexts& texts, const std::string& path, const std::optional<std::string>& owner,
                           const Node& item, bool is_private) {
    const rust::File& file = texts.file();
    const Node* signature = item.child(Role::Sig);
    FunctionFact fact;
    fact.name = std::string(file.name_text(signature->name));
    fact.symbol = owner ? path + "::" + *owner + "." + fact.name : path + "::" + fact.name;
    fact.location = rust_location(path, file.token_span(signature->name));
    fact.type_parameters = rust_type_parameters(file, signature->child(Role::Generics));
    texts.function(signature, item.child(Role::Body), fact);
    fact.is_private = is_private;
    fact.entry_point = harness_function(file, item);
    return fact;
}

ClassFact& ensure_rust_class(ClassMap& classes, const std::string& path, const std::string& module,
                             std::string_view name, const report::Location& location) {
    const std::string key = rust_class_key(path, module, name);
    auto found = classes.find(key);
    if (found != classes.end()) return found->second;
    ClassFact made;
    made.name = std::string(name);
    made.symbol = key;
    made.location = location;
    return classes.emplace(key, std::move(made)).first->second;
}

FieldFact rust_field(std::size_t position, const rust::File& file, const Node& field) {
    FieldFact fact;
    fact.name = field.name == rust::npos ? std::to_string(position) : std::string(file.name_text(field.name));
    std::string type = rust::token_text(file, field.child(Role::Type));
    fact.temporary = type.substr(0, type.find(' ')) == "Option";
    type.erase(std::remove(type.begin(), type.end(), ' '), type.end());
    fact.authored_type = std::move(type);
    fact.is_private = !has_visibility(field);
    return fact;
}

// Items that are a scope of their own: neither a function body search nor the model's walk looks into them
// from outside.
bool scoped_item(Kind kind) {
    switch (kind) {
        case Kind::ItemConst:
        case Kind::ItemStatic:
        case Kind::ItemStruct:
        case Kind::ItemEnum:
        case Kind::ItemTrait:
        case Kind::ItemImpl:
        case Kind::ItemMod: return true;
        default: return false;
    }
}

// The items met below `root` through statements, expressions, closures and blocks, in source order, without
// entering them: function items (not the declarations of extern blocks), and the scoped items too when
// `with_scoped` is set.
std::vector<const Node*> items_below(const Node& root, bool with_scoped) {
    std::vector<const Node*> items;
    rust::walk(root, [&](const Node& node, const Node* parent, Role) {
        if (&node == &root) return rust::Visit::Enter;
        if (node.kind == Kind::ItemFn) {
            if (rust::free_standing_function(node, parent)) items.push_back(&node);
            return rust::Visit::Skip;
        }
        if (!scoped_item(node.kind)) return rust::Visit::Enter;
        if (with_scoped) items.push_back(&node);
        return rust::Visit::Skip;
    });
    return items;
}

// The walk over one file. Items wait on an explicit stack with their module text, so neither deep inline
// modules nor deeply nested functions grow the call stack.
class RustModelVisitor {
public:
    // `mains` receives the positions in the model's functions of the top-level `fn main`s.
    RustModelVisitor(const std::string& path, const rust::File& file, SourceModel& model, ClassMap& classes,
                     std::vector<std::size_t>& mains, std::string function_texts = {})
        : path_(path),
          file_(file),
          texts_(file, std::move(function_texts)),
          model_(model),
          classes_(classes),
          mains_(mains) {}

    // The top-level items of the file's root (of one part of a file read in parts); the functions' texts are
    // left to release_function_texts.
    void visit_items() {
        push_items(file_.root().all(Role::Item), "", true);
        while (!pending_.empty()) {
            Pending next = std::move(pending_.back());
            pending_.pop_back();
            visit_item(*next.item, next.module, next.top_level);
        }
    }
    std::string release_function_texts() { return texts_.release_function_texts(); }

private:
    struct Pending {
        const Node* item;
        std::string module;
        bool top_level;  // an item of the file's root
    };

    void push_items(const std::vector<const Node*>& items, const std::string& module, bool top_level) {
        for (auto it = items.rbegin(); it != items.rend(); ++it) pending_.push_back(Pending{*it, module, top_level});
    }

    void visit_item(const Node& item, const std::string& module, bool top_level) {
        switch (item.kind) {
            case Kind::ItemConst:
            case Kind::ItemStatic: return;
            case Kind::ItemFn: return visit_function(item, module, top_level);
            case Kind::ItemStruct:
            case Kind::ItemEnum: return visit_struct_or_enum(item, module);
            case Kind::ItemTrait: return visit_trait(item, module);
            case Kind::ItemImpl: return visit_impl(item, module);
            case Kind::ItemMod:
                if (item.has(rust::flag::Content))
                    push_items(item.all(Role::Item), rust_owner(module, file_.name_text(item.name)), false);
                return;
            default: return default_walk(item, module);
        }
    }

    // Other items record nothing themselves; items met inside their expressions are visited in place.
    void default_walk(const Node& item, const std::string& module) {
        push_items(items_below(item, true), module, false);
    }

    void visit_function(const Node& item, const std::string& module, bool top_level) {
        FunctionFact fact = rust_function(texts_, path_, std::nullopt, item, !has_visibility(item));
        if (!module.empty()) fact.symbol = path_ + "::" + module + "::" + fact.name;
        if (top_level && fact.name == "main") mains_.push_back(model_.functions.size());
        const std::string symbol = fact.symbol;
        model_.functions.push_back(std::move(fact));
        record_nested_functions(symbol, item);
    }

    void visit_struct_or_enum(const Node& item, const std::string& module) {
        const std::string_view name = file_.name_text(item.name);
        ClassFact& type =
            ensure_rust_class(classes_, path_, module, name, rust_location(path_, file_.token_span(item.name)));
        type.code = texts_.of(&item);
        type.type_parameters = rust_type_parameters(file_, item.child(Role::Generics));
        type.is_private = !has_visibility(item);
        if (item.kind != Kind::ItemStruct) return;
        type.fields.clear();
        const std::vector<const Node*> fields = item.all(Role::Field);
        for (std::size_t i = 0; i < fields.size(); ++i) type.fields.push_back(rust_field(i, file_, *fields[i]));
    }

    void visit_trait(const Node& item, const std::string& module) {
        const std::string_view name = file_.name_text(item.name);
        const std::string owner = rust_owner(module, name);
        std::vector<const Node*> methods;
        std::vector<FunctionFact> facts;
        for (const Node* member : item.all(Role::Item)) {
            if (member->kind != Kind::ItemFn) continue;
            methods.push_back(member);
            facts.push_back(rust_function(texts_, path_, owner, *member, false));
        }
        ClassFact& type =
            ensure_rust_class(classes_, path_, module, name, rust_location(path_, file_.token_span(item.name)));
        type.interface = true;
        type.code = texts_.of(&item);
        type.type_parameters = rust_type_parameters(file_, item.child(Role::Generics));
        add_methods(type, methods, std::move(facts));
    }

    void visit_impl(const Node& item, const std::string& module) {
        const Node* self_type = item.child(Role::SelfType);
        const std::optional<std::string> name = rust_type_name(file_, self_type);
        if (!name) return;
        const std::string owner = rust_owner(module, *name);
        const Node* trait = item.child(Role::Trait);
        std::vector<const Node*> methods;
        std::vector<FunctionFact> facts;
        for (const Node* member : item.all(Role::Item)) {
            if (member->kind != Kind::ItemFn) continue;
            methods.push_back(member);
            facts.push_back(rust_function(texts_, path_, owner, *member, trait == nullptr && !has_visibility(*member)));
        }
        ClassFact& type =
            ensure_rust_class(classes_, path_, module, *name, rust_location(path_, file_.span(*self_type)));
        if (trait != nullptr) {
            std::string base;
            for (const Node* segment : trait->all(Role::Segment)) {
                if (!base.empty()) base += "::";
                base += file_.name_text(segment->name);
            }
            type.bases.push_back(std::move(base));
        }
        add_methods(type, methods, std::move(facts));
    }

    // The methods of one trait or impl block: all of them first, then the functions nested in each in turn.
    void add_methods(ClassFact& type, const std::vector<const Node*>& items, std::vector<FunctionFact> facts) {
        std::vector<std::string> symbols;
        for (FunctionFact& fact : facts) {
            symbols.push_back(fact.symbol);
            type.methods.push_back(model_.functions.size());
            model_.functions.push_back(std::move(fact));
        }
        for (std::size_t i = 0; i < items.size(); ++i) record_nested_functions(symbols[i], *items[i]);
    }

    // Each nested function is followed by everything nested in it before its next sibling. A function nested
    // too deeply is none of its own: its text is its enclosing function's, as the scan has it.
    void record_nested_functions(const std::string& parent, const Node& function) {
        struct Nested {
            const Node* item;
            std::string outer;
            std::size_t depth;  // of the functions that enclose it, itself included
        };
        std::vector<Nested> stack;
        const auto push_nested = [&](const Node& item, const std::string& symbol, std::size_t depth) {
            const Node* body = item.child(Role::Body);
            if (body == nullptr || depth >= rust::kMaxFunctionNesting) return;
            const std::vector<const Node*> found = items_below(*body, false);
            for (auto it = found.rbegin(); it != found.rend(); ++it) stack.push_back(Nested{*it, symbol, depth + 1});
        };
        push_nested(function, parent, 1);
        while (!stack.empty()) {
            Nested nested = std::move(stack.back());
            stack.pop_back();
            FunctionFact fact = rust_function(texts_, path_, std::nullopt, *nested.item, true);
            const rust::Position start = file_.token_span(nested.item->child(Role::Sig)->name).start;
            fact.symbol =
                nested.outer + "::" + fact.name + "@" + std::to_string(start.line) + ":" + std::to_string(start.column);
            const std::string symbol = fact.symbol;
            model_.functions.push_back(std::move(fact));
            push_nested(*nested.item, symbol, nested.depth);
        }
    }

    const std::string& path_;
    const rust::File& file_;
    CodeTexts texts_;
    SourceModel& model_;
    ClassMap& classes_;
    std::vector<std::size_t>& mains_;
    std::vector<Pending> pending_;
};

std::string collector_parse_failure(const std::string& path, const rust::ParseError& error) {
    return "collector parse error in " + path + ": " + error.message;
}

// Reads one part of a file's tree into `model` and `classes`, its functions' texts after those of the parts before.
void read_rust_part(const std::string& path, const rust::File& part, SourceModel& model, ClassMap& classes,
                    std::string& function_texts, std::optional<syntax::RustCodeMasks>& masks, FileModules& modules) {
    if (!masks) masks = syntax::rust_code_masks(part);
    modules.outline.read(part);
    modules.outline.release_items();
    RustModelVisitor visitor(path, part, model, classes, modules.mains, std::move(function_texts));
    visitor.visit_items();
    function_texts = visitor.release_function_texts();
}

// The captured files that the file's `mod name;` declarations name, up to the first that names none.
std::set<std::string> named_files(const FileModules& modules) {
    std::set<std::string> named;
    (void)scan::references(modules.outline.outline(), 0, named);
    return named;
}

// The top-level `fn main`s of a file, at `mains` in `functions`, when no file of the corpus names it in a `mod`.
void mark_crate_main(const std::set<std::string>& named, const std::string& path, const std::vector<std::size_t>& mains,
                     std::vector<FunctionFact>& functions) {
    if (named.contains(path)) return;
    for (std::size_t position : mains) functions[position].entry_point = true;
}

// The functions from `first` on share the file's functions' text.
void share_function_texts(std::string function_texts, std::vector<FunctionFact>& functions, std::size_t first) {
    function_texts.shrink_to_fit();
    const SharedText text = shared_text(std::move(function_texts));
    for (std::size_t i = first; i < functions.size(); ++i) functions[i].text = text;
}

Result<void> add_file(SourceModel& model, ClassMap& classes, const std::string& path, const std::string& text,
                      FileModules& modules) {
    const std::size_t first = model.functions.size();
    std::string function_texts;
    std::optional<syntax::RustCodeMasks> masks;
    const std::optional<rust::ParseError> error = rust::parse_file_in_parts(
        text, rust::tree_memory_limit(),
        [&](const rust::File& part) { read_rust_part(path, part, model, classes, function_texts, masks, modules); });
    if (error) return fail(collector_parse_failure(path, *error));
    model.code_by_path.emplace(path, shared_text(syntax::rust_code_only(text, *masks)));
    share_function_texts(std::move(function_texts), model.functions, first);
    return {};
}

// Class keys start with the file's path, so files only meet in the class map when a path itself holds "::";
// `merge_file` reports that case and the model is then built file by file. A code-only text left to the merge
// is made from the file whenever it is read.
bool merge_file(SourceModel& model, ClassMap& classes, const common::FileEntry& entry, RustFileModel& file) {
    for (auto& [key, type] : file.classes) shift_methods(type, model.functions.size());
    classes.merge(file.classes);
    if (!file.classes.empty()) return false;
    model.code_by_path.emplace(entry.first, file.code ? AuthoredCode(std::move(file.code))
                                                      : AuthoredCode(entry.second, std::move(file.masks)));
    std::move(file.functions.begin(), file.functions.end(), std::back_inserter(model.functions));
    file.functions = std::vector<FunctionFact>();
    return true;
}

Result<SourceModel> file_by_file(const input::Input& input, ClassMap& classes) {
    SourceModel model;
    std::set<std::string> named;
    std::vector<std::vector<std::size_t>> mains;  // per file, in path order
    for (const auto& [path, text] : input.files) {
        FileModules modules(path, input.files);
        if (auto added = add_file(model, classes, path, text, modules); !added.ok()) return fail(added.error());
        named.merge(named_files(modules));
        mains.push_back(std::move(modules.mains));
    }
    auto file = input.files.begin();
    for (const std::vector<std::size_t>& positions : mains)
        mark_crate_main(named, (file++)->first, positions, model.functions);
    return model;
}

}  // namespace

// A file's share made from the parts of its tree as they come (rust::parse_file_in_parts).
struct RustFileReading {
    SourceModel part;
    ClassMap classes;
    std::string function_texts;
    std::optional<syntax::RustCodeMasks> masks;
    std::optional<FileModules> modules;  // from the first part on
};

namespace {

void read_rust_part(RustFileReading& reading, const std::string& path, const input::FileMap& files,
                    const rust::File& part) {
    if (!reading.modules) reading.modules.emplace(path, files);
    read_rust_part(path, part, reading.part, reading.classes, reading.function_texts, reading.masks, *reading.modules);
}

Result<RustFileModel> finish_rust_reading(RustFileReading& reading, const std::string& path,
                                          const std::optional<rust::ParseError>& error, FileCode code,
                                          std::string_view text) {
    if (error) return fail(collector_parse_failure(path, *error));
    RustFileModel file;
    syntax::RustCodeMasks masks = reading.masks ? std::move(*reading.masks) : syntax::RustCodeMasks{};
    if (code == FileCode::FromTree) file.code = shared_text(syntax::rust_code_only(text, masks));
    else file.masks = std::move(masks);
    share_function_texts(std::move(reading.function_texts), reading.part.functions, 0);
    file.functions = std::move(reading.part.functions);
    file.functions.shrink_to_fit();  // shares may wait a whole scan for their merge
    file.classes = std::move(reading.classes);
    if (reading.modules) {
        file.named_files = named_files(*reading.modules);
        file.mains = std::move(reading.modules->mains);
    }
    return file;
}

// The shares, one per file of `input` in path order, all made.
void mark_crate_mains(const input::Input& input, std::vector<Result<RustFileModel>>& files) {
    std::set<std::string> named;
    for (const auto& file : files) named.insert(file.value().named_files.begin(), file.value().named_files.end());
    auto path = input.files.begin();
    for (auto& file : files) mark_crate_main(named, (path++)->first, file.value().mains, file.value().functions);
}

}  // namespace

Result<SourceModel> merge_rust_file_models(const input::Input& input, std::vector<Result<RustFileModel>>& files) {
    if (files.size() != input.files.size()) internal_error("a Rust file model for every captured file");
    for (const auto& file : files)
        if (!file.ok()) return fail(file.error());
    mark_crate_mains(input, files);
    SourceModel model;
    std::size_t functions = 0;
    for (const auto& file : files) functions += file.value().functions.size();
    model.functions.reserve(functions);
    ClassMap classes;
    auto path = input.files.begin();
    for (std::size_t i = 0; i < files.size(); ++i, ++path) {
        if (merge_file(model, classes, *path, files[i].value())) continue;
        classes.clear();
        auto serial = file_by_file(input, classes);
        if (!serial.ok()) return serial;
        model = std::move(*serial);
        break;
    }
    model.classes.reserve(classes.size());
    for (auto& [key, type] : classes) {
        std::sort(type.bases.begin(), type.bases.end());
        type.bases.erase(std::unique(type.bases.begin(), type.bases.end()), type.bases.end());
        model.classes.push_back(std::move(type));
    }
    return model;
}

RustFileModels::RustFileModels(const input::Input& input)
    : input_(input), files_(input.files.size()), readings_(input.files.size()) {
    paths_.reserve(input.files.size());
    for (const auto& [path, text] : input.files) paths_.push_back(&path);
}

RustFileModels::~RustFileModels() = default;
RustFileModels::RustFileModels(RustFileModels&&) noexcept = default;

void RustFileModels::add_part(std::size_t index, const rust::File& part) {
    if (index >= files_.size() || files_[index]) internal_error("one Rust file model per captured file");
    if (!readings_[index]) readings_[index] = std::make_unique<RustFileReading>();
    read_rust_part(*readings_[index], *paths_[index], input_.files, part);
}

void RustFileModels::end(std::size_t index, const std::optional<rust::ParseError>& error) {
    if (index >= files_.size() || files_[index]) internal_error("one Rust file model per captured file");
    std::unique_ptr<RustFileReading> reading = std::move(readings_[index]);
    if (!reading) reading = std::make_unique<RustFileReading>();
    files_[index].emplace(finish_rust_reading(*reading, *paths_[index], error, FileCode::Later, {}));
}

bool RustFileModels::complete() const {
    return std::all_of(files_.begin(), files_.end(), [](const auto& file) { return file.has_value(); });
}

Result<SourceModel> RustFileModels::merge() {
    if (!complete()) internal_error("every Rust file model before the merge");
    std::vector<Result<RustFileModel>> files;
    files.reserve(files_.size());
    for (auto& file : files_) files.push_back(std::move(*file));
    files_.clear();
    return merge_rust_file_models(input_, files);
}

Result<SourceModel> rust_source_model(const input::Input& input) {
    using common::FileEntry;
    const std::vector<const FileEntry*> entries = common::file_entries(input.files);
    // Files are modelled on every core; the first failure in path order wins, whatever finished first.
    std::vector<std::optional<Result<RustFileModel>>> parts =
        parallel::ordered_map<std::optional<Result<RustFileModel>>>(
            entries, [] { return 0; },
            [&input](int, const FileEntry* file) {
                RustFileReading reading;
                const std::optional<rust::ParseError> error = rust::parse_file_in_parts(
                    file->second, rust::tree_memory_limit(),
                    [&](const rust::File& part) { read_rust_part(reading, file->first, input.files, part); });
                return std::optional<Result<RustFileModel>>(
                    finish_rust_reading(reading, file->first, error, FileCode::FromTree, file->second));
            });
    std::vector<Result<RustFileModel>> files;
    files.reserve(parts.size());
    for (auto& part : parts) files.push_back(std::move(*part));
    parts.clear();
    return merge_rust_file_models(input, files);
}

}  // namespace varkle::collectors::model
