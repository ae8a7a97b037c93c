#include "scan/extract/callables.hpp"

#include <vector>

#include "scan/extract/nested.hpp"
#include "scan/location.hpp"

namespace varkle::scan {
namespace {

std::vector<const rust::Node*> member_functions(const rust::Node& item) {
    std::vector<const rust::Node*> members;
    for (const rust::Node* member : item.all(rust::Role::Item))
        if (member->kind == rust::Kind::ItemFn) members.push_back(member);
    return members;
}

std::string name_of(const rust::File& file, const rust::Node& node) { return std::string(file.name_text(node.name)); }

// Every parameter counts once, the receiver included; a C-variadic tail does not.
std::uint64_t signature_inputs(const rust::Node& signature) {
    std::uint64_t inputs = 0;
    for (const rust::Node* param : signature.all(rust::Role::Param))
        if (param->kind == rust::Kind::Receiver || param->kind == rust::Kind::FnParam) ++inputs;
    return inputs;
}

// The typed parameters; the receiver is not a slot.
Slots parameter_slots(const std::string& symbol, const report::Location& where, const rust::File& file,
                      const rust::Node& signature) {
    Slots slots{symbol, where, {}, {}};
    for (const rust::Node* param : signature.all(rust::Role::Param)) {
        if (param->kind != rust::Kind::FnParam) continue;
        const rust::Node* type = param->child(rust::Role::Type);
        if (type == nullptr) continue;
        slots.types.push_back(NodeRef{&file, type});
        const rust::Node* pattern = param->child(rust::Role::Pat);
        if (pattern != nullptr && pattern->kind == rust::Kind::PatIdent)
            slots.named.emplace_back(name_of(file, *pattern), syntax(file, type));
    }
    return slots;
}

std::string_view file_text(const Module& module, const input::Input& input) {
    if (auto found = input.files.find(module.path); found != input.files.end()) return found->second;
    return module.file->text();
}

}  // namespace

void functions(Facts& facts, const input::Input& input, report::Report& report) {
    // A copy: the pass appends to the facts while it walks the modules.
    std::vector<Module> modules;
    modules.reserve(facts.modules.size());
    for (const auto& [key, module] : facts.modules) modules.push_back(module);
    for (const Module& module : modules) {
        for (const rust::Node* item : module.items) {
            switch (item->kind) {
                case rust::Kind::ItemFn:
                    free_function(facts, module, *item, input, report);
                    break;
                case rust::Kind::ItemTrait:
                    trait_functions(facts, module, *item, input, report);
                    break;
                case rust::Kind::ItemImpl:
                    impl_functions(facts, module, *item, input, report);
                    break;
                default:
                    break;
            }
        }
    }
}

void free_function(Facts& facts, const Module& module, const rust::Node& item, const input::Input& input,
                   report::Report& report) {
    const rust::Node* signature = item.child(rust::Role::Sig);
    if (signature == nullptr) return;
    function(facts, module, module.key + "::" + name_of(*module.file, *signature), item, std::nullopt, input, report);
}

void trait_functions(Facts& facts, const Module& module, const rust::Node& item, const input::Input& input,
                     report::Report& report) {
    const std::string prefix = module.key + "::" + name_of(*module.file, item) + "::";
    for (const rust::Node* member : member_functions(item)) {
        const rust::Node* signature = member->child(rust::Role::Sig);
        if (signature == nullptr) continue;
        function(facts, module, prefix + name_of(*module.file, *signature), *member, std::nullopt, input, report);
    }
}

void impl_functions(Facts& facts, const Module& module, const rust::Node& item, const input::Input& input,
                    report::Report& report) {
    const rust::File& file = *module.file;
    const rust::Node* self_type = item.child(rust::Role::SelfType);
    std::optional<std::string> owner;
    if (auto resolved = facts.owner(NodeRef{&file, self_type}, module.key); resolved.ok())
        owner = std::move(*resolved);
    else
        report.error(resolved.error());
    const std::string target = owner ? *owner : module.key + "::impl(" + syntax(file, self_type) + ")";
    const rust::Node* trait = item.child(rust::Role::Trait);
    const std::string label = trait != nullptr ? "[" + syntax(file, trait) + "]" : "";
    for (const rust::Node* member : member_functions(item)) {
        const rust::Node* signature = member->child(rust::Role::Sig);
        if (signature == nullptr) continue;
        function(facts, module, target + label + "::" + name_of(file, *signature), *member, owner, input, report);
    }
}

std::optional<BodyCounts> function_counts(const Module& module, const rust::Node* body, const input::Input& input,
                                          report::Report& report) {
    if (body == nullptr) return BodyCounts{};
    Result<BodyCounts> counts = body_counts(file_text(module, input), *module.file, *body);
    if (!counts.ok()) {
        report.error(module.path + ": " + counts.error());
        return std::nullopt;
    }
    return *counts;
}

void function(Facts& facts, const Module& module, const std::string& symbol, const rust::Node& item,
              const std::optional<std::string>& owner, const input::Input& input, report::Report& report) {
    const rust::File& file = *module.file;
    const rust::Node& signature = *item.child(rust::Role::Sig);
    const rust::Node* body = item.child(rust::Role::Body);
    const report::Location where = location(module.path, file.token_span(signature.name));

    const std::optional<BodyCounts> counts = function_counts(module, body, input, report);
    if (!counts) return;  // the callable and everything nested in it are dropped

    report.maximum(input.policy, "rust.function_arguments", symbol, where, signature_inputs(signature),
                   "signature inputs including receiver");
    if (body != nullptr)
        report.maximum(input.policy, "rust.function_lines", symbol, where, counts->lines, "body code lines");

    facts.slots.push_back(parameter_slots(symbol, where, file, signature));
    const std::uint64_t index = facts.functions.size();
    Function record{symbol, module.key, where, NodeRef{&file, &signature}, NodeRef{&file, body}, std::nullopt,
                    owner, counts->lines, counts->comments};
    if (body != nullptr) {
        const BodyBraces braces = body_braces(file, *body);
        record.body_bytes = std::make_pair(braces.begin, braces.end);
    }
    facts.functions.push_back(std::move(record));
    if (owner) {
        if (auto type = facts.types.find(*owner); type != facts.types.end()) type->second.functions.push_back(index);
    }
    if (body == nullptr) return;

    const Nested nested = nested_functions(*body);
    if (nested.unsupported) report.error("unsupported local declaration/verbatim syntax in " + symbol);
    for (const rust::Node* inner : nested.functions) {
        const rust::Node* inner_signature = inner->child(rust::Role::Sig);
        if (inner_signature == nullptr) continue;
        const rust::Span name = file.token_span(inner_signature->name);
        function(facts, module,
                 symbol + "::" + name_of(file, *inner_signature) + "@" + std::to_string(name.start.line) + ":" +
                     std::to_string(name.start.column),
                 *inner, std::nullopt, input, report);
    }
}

}  // namespace varkle::scan
