#include "scan/extract/callables.hpp"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "parallel/ordered_map.hpp"
#include "scan/body_lines.hpp"
#include "scan/extract/body_tokens.hpp"
#include "scan/extract/dispatch.hpp"
#include "scan/extract/shapes.hpp"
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
    Slots slots{symbol, where, 0, 0, {}};
    for (const rust::Node* param : signature.all(rust::Role::Param)) {
        if (param->kind != rust::Kind::FnParam) continue;
        const rust::Node* type = param->child(rust::Role::Type);
        if (type == nullptr) continue;
        ++slots.types;
        if (raw(file, type)) ++slots.raw;
        const rust::Node* pattern = param->child(rust::Role::Pat);
        if (pattern != nullptr && pattern->kind == rust::Kind::PatIdent)
            slots.named.emplace_back(name_of(file, *pattern), syntax(file, type));
    }
    return slots;
}

std::string_view file_text(const Module& module, const rust::File& file, const input::Input& input) {
    if (auto found = input.files.find(module.path); found != input.files.end()) return found->second;
    return file.text();
}

// One callable as found, ready to be recorded.
struct Callable {
    Function function;
    std::uint64_t inputs = 0;
    Slots slots;
};

// One recording step: an error, or a callable when `callable` is set.
struct CallableStep {
    std::string error;
    std::optional<Callable> callable;
};

// A module's steps, and the literal tags that its callables' token codes number.
struct ModuleSteps {
    std::vector<CallableStep> steps;
    std::vector<std::string> literal_tags;
};

// The steps of one module, in the order in which they are recorded. Reads the facts, never writes them.
class ModuleCallables {
public:
    ModuleCallables(const Facts& facts, ModuleView view, const input::Input& input)
        : facts_(facts),
          module_(*view.module),
          syntax_(*view.syntax),
          file_(*syntax_.file),
          text_(file_text(module_, file_, input)) {}

    ModuleSteps extract() {
        for (const rust::Node* item : syntax_.items) {
            switch (item->kind) {
                case rust::Kind::ItemFn: free_function(*item); break;
                case rust::Kind::ItemTrait: trait_functions(*item); break;
                case rust::Kind::ItemImpl: impl_functions(*item); break;
                default: break;
            }
        }
        return ModuleSteps{std::move(steps_), tokenizer_.literal_tags()};
    }

private:
    void free_function(const rust::Node& item) {
        const rust::Node* signature = item.child(rust::Role::Sig);
        if (signature == nullptr) return;
        function(module_.key + "::" + name_of(file_, *signature), item, std::nullopt);
    }

    void trait_functions(const rust::Node& item) {
        const std::string prefix = module_.key + "::" + name_of(file_, item) + "::";
        for (const rust::Node* member : member_functions(item)) {
            const rust::Node* signature = member->child(rust::Role::Sig);
            if (signature == nullptr) continue;
            function(prefix + name_of(file_, *signature), *member, std::nullopt);
        }
    }

    void impl_functions(const rust::Node& item) {
        const rust::Node* self_type = item.child(rust::Role::SelfType);
        std::optional<std::string> owner;
        if (auto resolved = facts_.owner(NodeRef{&file_, self_type}, module_.key); resolved.ok())
            owner = std::move(*resolved);
        else
            error(resolved.error());
        const std::string target = owner ? *owner : module_.key + "::impl(" + syntax(file_, self_type) + ")";
        const rust::Node* trait = item.child(rust::Role::Trait);
        const std::string label = trait != nullptr ? "[" + syntax(file_, trait) + "]" : "";
        for (const rust::Node* member : member_functions(item)) {
            const rust::Node* signature = member->child(rust::Role::Sig);
            if (signature == nullptr) continue;
            function(target + label + "::" + name_of(file_, *signature), *member, owner);
        }
    }

    // One callable (`item` is its ItemFn node), then the functions nested in its body, depth first.
    void function(const std::string& symbol, const rust::Node& item, const std::optional<std::string>& owner) {
        const rust::Node& signature = *item.child(rust::Role::Sig);
        const rust::Node* body = item.child(rust::Role::Body);
        const report::Location where = location(module_.path, file_.token_span(signature.name));

        BodyCounts counts;
        if (body != nullptr) {
            Result<BodyCounts> counted = body_counts(text_, file_, *body);
            if (!counted.ok()) {
                // The callable and everything nested in it are dropped.
                error(module_.path + ": " + counted.error());
                return;
            }
            counts = *counted;
        }

        Function fact;
        fact.symbol = symbol;
        fact.module = module_.key;
        fact.location = where;
        fact.owner = owner;
        fact.lines = counts.lines;
        fact.comments = counts.comments;
        Callable callable{std::move(fact), signature_inputs(signature),
                          parameter_slots(symbol, where, file_, signature)};
        derive(callable.function, signature, body);
        if (body != nullptr) {
            const BodyBraces braces = body_braces(file_, *body);
            callable.function.body_bytes = std::make_pair(braces.begin, braces.end);
        }
        steps_.push_back(CallableStep{{}, std::move(callable)});
        if (body == nullptr) return;

        const Nested nested = nested_functions(*body);
        if (nested.unsupported) error("unsupported local declaration/verbatim syntax in " + symbol);
        for (const rust::Node* inner : nested.functions) {
            const rust::Node* inner_signature = inner->child(rust::Role::Sig);
            if (inner_signature == nullptr) continue;
            const rust::Span name = file_.token_span(inner_signature->name);
            function(symbol + "::" + name_of(file_, *inner_signature) + "@" + std::to_string(name.start.line) + ":" +
                         std::to_string(name.start.column),
                     *inner, std::nullopt);
        }
    }

    // What the pattern rules read of the signature and body, taken while the tree is held. Field uses and the
    // interface serve only rules over the methods of a local type.
    void derive(Function& function, const rust::Node& signature, const rust::Node* body) {
        function.receiver = has_receiver(signature);
        function.accessor = accessor(file_, signature, body);
        function.forwarding = forwarding(file_, signature, body);
        if (function.owner) function.interface = interface(file_, signature);
        if (body == nullptr) return;
        if (function.owner && function.receiver) function.field_uses = field_uses(file_, *body);
        function.tokens = tokenizer_.normalize(file_, *body);
        function.dispatch = dispatch_sites(facts_, module_.key, function.owner, file_, *body);
    }

    void error(std::string message) { steps_.push_back(CallableStep{std::move(message), std::nullopt}); }

    const Facts& facts_;
    const Module& module_;
    const ModuleSyntax& syntax_;
    const rust::File& file_;
    std::string_view text_;
    BodyTokenizer tokenizer_;
    std::vector<CallableStep> steps_;
};

// Renumbers a module's literal tag codes into the codes of `Facts.literal_tags`.
class LiteralTagNumbering {
public:
    explicit LiteralTagNumbering(std::vector<std::string>& tags) : tags_(tags) {
        for (std::size_t i = 0; i < tags_.size(); ++i)
            codes_.emplace(tags_[i], FIRST_LITERAL_TAG + static_cast<std::uint32_t>(i));
    }

    // The module's codes translated in place in each of its functions.
    void translate(ModuleSteps& module) {
        if (module.literal_tags.empty()) return;
        std::vector<std::uint32_t> codes;
        codes.reserve(module.literal_tags.size());
        for (std::string& tag : module.literal_tags) {
            auto [found, fresh] = codes_.try_emplace(tag, FIRST_LITERAL_TAG + static_cast<std::uint32_t>(tags_.size()));
            if (fresh) tags_.push_back(std::move(tag));
            codes.push_back(found->second);
        }
        for (CallableStep& step : module.steps) {
            if (!step.callable) continue;
            for (std::uint32_t& code : step.callable->function.tokens)
                if (code >= FIRST_LITERAL_TAG) code = codes[code - FIRST_LITERAL_TAG];
        }
    }

private:
    std::vector<std::string>& tags_;
    std::map<std::string, std::uint32_t> codes_;
};

void record(Callable& callable, Facts& facts, const input::Input& input, report::Report& report) {
    Function& function = callable.function;
    report.maximum(input.policy, "rust.function_arguments", function.symbol, function.location, callable.inputs,
                   "signature inputs including receiver");
    if (function.has_body())
        report.maximum(input.policy, "rust.function_lines", function.symbol, function.location, function.lines,
                       "body code lines");
    facts.slots.push_back(std::move(callable.slots));
    const std::uint64_t index = facts.functions.size();
    if (function.owner) {
        if (auto type = facts.types.find(*function.owner); type != facts.types.end())
            type->second.functions.push_back(index);
    }
    facts.functions.push_back(std::move(function));
}

}  // namespace

void functions(Facts& facts, const ModuleTrees& trees, const input::Input& input, report::Report& report) {
    std::vector<ModuleSteps> found = parallel::ordered_map<ModuleSteps>(
        module_views(facts.modules, trees), [] { return 0; },
        [&facts, &input](int, ModuleView module) { return ModuleCallables(facts, module, input).extract(); });
    LiteralTagNumbering numbering(facts.literal_tags);
    for (ModuleSteps& module : found) {
        numbering.translate(module);
        for (CallableStep& step : module.steps) {
            if (step.callable)
                record(*step.callable, facts, input, report);
            else
                report.error(std::move(step.error));
        }
    }
}

}  // namespace varkle::scan
