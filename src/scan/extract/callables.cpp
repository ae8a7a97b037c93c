/*
 * Finds the callables in each module's items, resolves their symbols and owners, and stores them
 * as Function and Slots facts, with their size measurements and errors going to the report. A
 * CallableFinder reads a module's items in order and produces a flat list of steps. A step is an
 * impl marker that sets the owner for the functions after it, a callable, or an error; nested
 * functions follow their enclosing callable, depth first. `functions` sizes the facts' function
 * and slot arrays once, then resolves every module's steps in parallel straight into that module's
 * own range of them. Afterwards, in module order, it renumbers each module's literal tag codes
 * into the shared table and records sizes and errors.
 */
#include "scan/extract/callables.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "parallel/ordered_map.hpp"
#include "report/table/values.hpp"
#include "rust/walk.hpp"
#include "scan/body_lines.hpp"
#include "scan/extract/body_tokens.hpp"
#include "scan/extract/body_walk.hpp"
#include "scan/extract/dispatch.hpp"
#include "scan/extract/file_facts.hpp"
#include "scan/extract/role_children.hpp"
#include "scan/extract/shapes.hpp"
#include "scan/location.hpp"
#include "scan/owners.hpp"

namespace varkle::scan {
namespace {

// Only the Item-role children of a trait or impl that are ItemFn nodes; members of other kinds are
// skipped.
std::vector<const rust::Node*> member_functions(const rust::Node& item) {
    std::vector<const rust::Node*> members;
    for (const rust::Node* member : RoleChildren(item, rust::Role::Item))
        if (member->kind == rust::Kind::ItemFn) members.push_back(member);
    return members;
}

std::string name_of(const rust::File& file, const rust::Node& node) { return std::string(file.name_text(node.name)); }

// Every parameter counts once, the receiver included; a C-variadic tail does not.
std::uint64_t signature_inputs(const rust::Node& signature) {
    std::uint64_t inputs = 0;
    for (const rust::Node* param : RoleChildren(signature, rust::Role::Param))
        if (param->kind == rust::Kind::Receiver || param->kind == rust::Kind::FnParam) ++inputs;
    return inputs;
}

// The typed parameters; the receiver is not a slot.
void parameter_slots(FoundCallable& callable, const rust::File& file, const rust::Node& signature) {
    for (const rust::Node* param : RoleChildren(signature, rust::Role::Param)) {
        if (param->kind != rust::Kind::FnParam) continue;
        const rust::Node* type = param->child(rust::Role::Type);
        // A parameter without a type node takes no slot, although signature_inputs still counts
        // it.
        if (type == nullptr) continue;
        ++callable.slot_types;
        if (raw(file, type)) ++callable.slot_raw;
        const rust::Node* pattern = param->child(rust::Role::Pat);
        // Only a plain identifier pattern gives a named slot; a destructuring pattern still counts
        // among the typed and raw slots.
        if (pattern != nullptr && pattern->kind == rust::Kind::PatIdent)
            callable.named_slots.emplace_back(name_of(file, *pattern), syntax(file, type));
    }
}

// One recording step: an error, or a callable when `callable` is set (its position among the module's functions),
// with its size measurements made ready.
struct CallableStep {
    std::string error;
    // An index into the module's resolved functions (ModuleSteps.functions), not into the found
    // steps.
    std::optional<std::size_t> callable;
    // Prepared during the parallel resolve and recorded later, in module order.
    std::vector<report::PendingRecord> sizes;
    report::HeapOptional<report::Location> at;  // of the error
};

// Where a module's callables go: their places among the facts' functions and slots, made ready for all modules at
// once so that every module resolves its callables straight into them.
struct CallablePlaces {
    // Each points at the module's first entry; resolve fills one entry per callable step, in step
    // order.
    Function* functions = nullptr;
    Slots* slots = nullptr;
};

// A module's steps, its resolved callables, and the literal tags that their token codes number.
struct ModuleSteps {
    // Errors and callables interleaved in the order in which they reach the report.
    std::vector<CallableStep> steps;
    Function* functions = nullptr;
    // How many entries of `functions` this module filled.
    std::size_t count = 0;
    // Module-local numbering: token code FIRST_LITERAL_TAG + j names literal_tags[j] until
    // LiteralTagNumbering translates it.
    std::vector<std::string> literal_tags;
};

// Must equal the number of entries resolve fills for the module, because `functions` sizes the
// shared arrays by it; impl markers and errors take no entry.
std::size_t callable_count(const FoundCallables& found) {
    return static_cast<std::size_t>(
        std::count_if(found.steps.begin(), found.steps.end(), [](const FoundStep& step) { return step.callable; }));
}

}  // namespace

// The callables of one module's items, in the order in which they are recorded. Reads the tree only.
class CallableFinder {
public:
    // `path` is held by reference, so it must outlive the finder.
    CallableFinder(const rust::File& file, const std::string& path, std::string_view text)
        : path_(path), file_(file), text_(text) {}

    FoundCallables extract(const std::vector<const rust::Node*>& items) {
        read(items);
        return take();
    }

    // Steps and the tokenizer's literal tag numbering accumulate over repeated calls until take.
    void read(const std::vector<const rust::Node*>& items) {
        for (const rust::Node* item : items) {
            switch (item->kind) {
                case rust::Kind::ItemFn: free_function(*item); break;
                case rust::Kind::ItemTrait: trait_functions(*item); break;
                case rust::Kind::ItemImpl: impl_functions(*item); break;
                default: break;
            }
        }
    }

    // The literal tags are the tokenizer's whole list so far, which the steps' token codes index.
    FoundCallables take() { return FoundCallables{std::move(steps_), tokenizer_.literal_tags(), &path_}; }

private:
    void free_function(const rust::Node& item) {
        const rust::Node* signature = item.child(rust::Role::Sig);
        if (signature == nullptr) return;
        // A free function's symbol is "::name", prefixed later with the module key; depth 1 marks
        // a module-level callable.
        function("::" + name_of(file_, *signature), item, SymbolBase::Module, 0, 1);
    }

    void trait_functions(const rust::Node& item) {
        // Trait methods become symbols under the trait's name, for example "::Shape::area"; a
        // method without a body still yields a callable.
        const std::string prefix = "::" + name_of(file_, item) + "::";
        for (const rust::Node* member : member_functions(item)) {
            const rust::Node* signature = member->child(rust::Role::Sig);
            if (signature == nullptr) continue;
            function(prefix + name_of(file_, *signature), *member, SymbolBase::Module, 0, 1);
        }
    }

    void impl_functions(const rust::Node& item) {
        // The marker step comes before the impl's functions so that resolve sets the owner first;
        // it is pushed even when the impl has no functions.
        steps_.emplace_back().impl = impl_target(NodeRef{&file_, item.child(rust::Role::SelfType)});
        const rust::Node* trait = item.child(rust::Role::Trait);
        // A trait impl's methods carry the trait's text in brackets, for example "[Display]::fmt",
        // so inherent and trait methods of one type get distinct symbols.
        const std::string label = trait != nullptr ? "[" + syntax(file_, trait) + "]" : "";
        for (const rust::Node* member : member_functions(item)) {
            const rust::Node* signature = member->child(rust::Role::Sig);
            if (signature == nullptr) continue;
            function(label + "::" + name_of(file_, *signature), *member, SymbolBase::Impl, 0, 1);
        }
    }

    // One callable (`item` is its ItemFn node) inside `depth` - 1 others, then the functions nested in its body,
    // depth first.
    void function(const std::string& symbol, const rust::Node& item, SymbolBase base, std::size_t enclosing,
                  std::size_t depth) {
        // Every caller passes only items whose signature it has checked, so this dereference
        // holds.
        const rust::Node& signature = *item.child(rust::Role::Sig);
        const rust::Node* body = item.child(rust::Role::Body);
        const rust::Span name = file_.token_span(signature.name);

        BodyCounts counts;
        if (body != nullptr) {
            Result<BodyCounts> counted = body_counts(text_, file_, *body);
            // The error step has no name index, and nothing nested in the body is visited.
            if (!counted.ok()) {
                // The callable and everything nested in it are dropped.
                error(path_ + ": " + counted.error(), std::nullopt);
                return;
            }
            counts = *counted;
        }

        FoundCallable callable;
        callable.base = base;
        callable.enclosing = enclosing;
        callable.symbol = symbol;
        // The path is left empty here; resolve adds it from FoundCallables.path.
        const report::Location where = location(std::string(), name);
        callable.line = where.line;
        callable.column = where.column;
        callable.lines = counts.lines;
        callable.comments = counts.comments;
        callable.inputs = signature_inputs(signature);
        parameter_slots(callable, file_, signature);
        BodyNodes nodes;
        // Depth 1 is module level, so a body may hold nested functions while its depth is below
        // rust::kMaxFunctionNesting; at that limit they come back as too_deep instead.
        derive(callable, signature, body, depth < rust::kMaxFunctionNesting, nodes);
        if (body != nullptr) {
            const BodyBraces braces = body_braces(file_, *body);
            callable.has_body = true;
            callable.body_begin = braces.begin;
            callable.body_end = braces.end;
        }
        // This step's index, which the errors below and nested callables use to name this
        // callable; resolve maps it to the resolved symbol.
        const std::size_t index = steps_.size();
        FoundStep& step = steps_.emplace_back();
        step.callable = std::move(callable);
        // A callable without a body, such as a trait's required method, has no nodes to report.
        if (body == nullptr) return;

        // The message is completed in resolve with this callable's symbol, which is only known
        // there.
        if (nodes.unsupported) error("unsupported local declaration/verbatim syntax in ", index);
        // Each too-deep function is reported at its name, or at its whole span when it has no
        // signature.
        for (const rust::Node* deeper : nodes.too_deep) {
            const rust::Node* deeper_signature = deeper->child(rust::Role::Sig);
            const rust::Span at =
                deeper_signature != nullptr ? file_.token_span(deeper_signature->name) : file_.span(*deeper);
            report::Location named = location(path_, at);
            std::string message = "functions nested too deeply at " + report::table::location_text(named);
            error(std::move(message), std::nullopt, std::move(named));
        }
        for (const rust::Node* inner : nodes.functions) {
            const rust::Node* inner_signature = inner->child(rust::Role::Sig);
            if (inner_signature == nullptr) continue;
            const rust::Span inner_name = file_.token_span(inner_signature->name);
            // Nested symbols carry the name's line and column, for example "::helper@12:9", so
            // same-named helpers in one body stay distinct; resolve prefixes the enclosing
            // callable's symbol.
            function("::" + name_of(file_, *inner_signature) + "@" + std::to_string(inner_name.start.line) + ":" +
                         std::to_string(inner_name.start.column),
                     *inner, SymbolBase::Enclosing, index, depth + 1);
        }
    }

    // What the pattern rules read of the signature and body, taken while the tree is held. Field uses and the
    // interface serve only rules over the methods of a local type, so only impl functions get them.
    // `nodes` receives the walk of the body, whose nested functions, when it may have them, come next.
    void derive(FoundCallable& callable, const rust::Node& signature, const rust::Node* body, bool nested_functions,
                BodyNodes& nodes) {
        const bool in_impl = callable.base == SymbolBase::Impl;
        callable.receiver = has_receiver(signature);
        callable.accessor = accessor(file_, signature, body);
        callable.forwarding = forwarding(file_, signature, body);
        if (in_impl) callable.interface = interface(file_, signature);
        if (body == nullptr) return;
        // Field uses are gathered only for impl methods that have a receiver.
        nodes = body_nodes(file_, *body, in_impl && callable.receiver, nested_functions);
        callable.field_uses = std::move(nodes.field_uses);
        // One tokenizer serves all of the module's bodies, so equal suffixed literal tags share
        // one module-local code.
        callable.tokens = tokenizer_.normalize(file_, *body);
        callable.matches = std::move(nodes.matches);
    }

    // `names`, when set, is a step index whose resolved symbol resolve appends to the message;
    // `at` gives the error a location.
    void error(std::string message, std::optional<std::size_t> names, report::HeapOptional<report::Location> at = {}) {
        FoundStep& step = steps_.emplace_back();
        step.error = std::move(message);
        step.names = names;
        step.at = std::move(at);
    }

    // Both references must outlive the finder; every span read comes from this one file.
    const std::string& path_;
    const rust::File& file_;
    std::string_view text_;
    BodyTokenizer tokenizer_;
    std::vector<FoundStep> steps_;
};

namespace {

// The size measurements of a callable, in the order they are recorded.
std::vector<report::PendingRecord> callable_sizes(const Function& function, std::uint64_t inputs,
                                                  const policy::Policy& policy, report::Report& report) {
    std::vector<report::PendingRecord> sizes;
    // The argument measurement applies to every callable, and the line measurement only to those
    // with a body; either is left out when prepare_maximum returns nothing.
    sizes.reserve(function.has_body() ? 2 : 1);
    if (auto arguments = report.prepare_maximum(policy, "rust.function_arguments", function.symbol, function.location,
                                                inputs, "signature inputs including receiver"))
        sizes.push_back(std::move(*arguments));
    if (!function.has_body()) return sizes;
    if (auto lines = report.prepare_maximum(policy, "rust.function_lines", function.symbol, function.location,
                                            function.lines, "body code lines"))
        sizes.push_back(std::move(*lines));
    return sizes;
}

// A module's callables with their symbols, owners, dispatch sites and size measurements, ready to be recorded;
// moves from `found`. Touches the report only through `prepare_maximum`.
ModuleSteps resolve(const Facts& facts, const std::string& key, FoundCallables found, CallablePlaces places,
                    const policy::Policy& policy, report::Report& report) {
    ModuleSteps resolved;
    resolved.steps.reserve(found.steps.size());
    resolved.literal_tags = std::move(found.literal_tags);
    resolved.functions = places.functions;
    // Each callable step's symbol, once resolved: nested functions and errors name earlier steps.
    std::vector<const std::string*> symbols(found.steps.size(), nullptr);
    // The owner and target carry over from the last impl marker to the callables that follow it.
    std::optional<std::string> owner;
    std::string target;
    for (std::size_t i = 0; i < found.steps.size(); ++i) {
        FoundStep& step = found.steps[i];
        if (step.impl) {
            owner.reset();
            // An owner that fails to resolve yields an error step; the impl's functions then fall
            // under a target built from the module key and the impl's text, with no owner.
            if (auto answer = facts.owner(*step.impl, key); answer.ok())
                owner = std::move(*answer);
            else
                resolved.steps.push_back(CallableStep{answer.error(), std::nullopt, {}, {}});
            // For example, key "crate::shapes" and impl text "Circle" give the target
            // "crate::shapes::impl(Circle)".
            target = owner ? *owner : key + "::impl(" + step.impl->text + ")";
            continue;
        }
        // For a named error, the earlier callable's symbol is appended, so "unsupported … in "
        // ends with that callable's full symbol.
        if (!step.callable) {
            resolved.steps.push_back(CallableStep{
                step.names ? step.error + *symbols[*step.names] : step.error, std::nullopt, {}, std::move(step.at)});
            continue;
        }
        FoundCallable& callable = *step.callable;
        // Enclosing callables come earlier in the steps, so their symbols are already set here.
        const std::string& base = callable.base == SymbolBase::Module ? key
                                  : callable.base == SymbolBase::Impl ? target
                                                                      : *symbols[callable.enclosing];
        // Written in place into this module's range of the shared array; resolved.count is its
        // index within that range.
        Function& function = places.functions[resolved.count];
        function.symbol = base + callable.symbol;
        // Points into the shared array, which is not resized while modules resolve, so the pointer
        // stays valid for later steps.
        symbols[i] = &function.symbol;
        function.module = key;
        function.location = report::Location{*found.path, callable.line, callable.column};
        if (callable.has_body) function.body_bytes = std::make_pair(callable.body_begin, callable.body_end);
        // Only impl methods get an owner, and field uses and the interface are kept only when that
        // owner resolved.
        if (callable.base == SymbolBase::Impl) function.owner = owner;
        function.lines = callable.lines;
        function.comments = callable.comments;
        function.receiver = callable.receiver;
        function.accessor = callable.accessor;
        function.forwarding = callable.forwarding;
        if (function.owner) {
            function.field_uses = std::move(callable.field_uses);
            function.interface = std::move(callable.interface);
        }
        function.tokens = std::move(callable.tokens);
        function.dispatch = dispatch_sites(facts, key, function.owner, callable.matches);
        places.slots[resolved.count] = Slots{function.symbol, function.location, callable.slot_types, callable.slot_raw,
                                             std::move(callable.named_slots)};
        std::vector<report::PendingRecord> sizes = callable_sizes(function, callable.inputs, policy, report);
        resolved.steps.push_back(CallableStep{{}, resolved.count++, std::move(sizes), {}});
        // Frees what is left of the found callable once its parts have been moved out.
        step.callable.reset();
    }
    return resolved;
}

// Renumbers a module's literal tag codes into the codes of `Facts.literal_tags`.
class LiteralTagNumbering {
public:
    // Starts from the codes already in the facts, keeping their table order.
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
            // For example, with facts holding ["literal:int:u8"] and the module holding
            // ["literal:float:", "literal:int:u8"], the module's codes FIRST_LITERAL_TAG+0 and +1
            // become +1 (newly added) and +0.
            auto [found, fresh] = codes_.try_emplace(tag, FIRST_LITERAL_TAG + static_cast<std::uint32_t>(tags_.size()));
            if (fresh) tags_.push_back(std::move(tag));
            codes.push_back(found->second);
        }
        // Only codes from FIRST_LITERAL_TAG up are module-local; closed-table codes mean the same
        // in every module.
        for (std::size_t i = 0; i < module.count; ++i)
            for (std::uint32_t& code : module.functions[i].tokens)
                if (code >= FIRST_LITERAL_TAG) code = codes[code - FIRST_LITERAL_TAG];
    }

private:
    std::vector<std::string>& tags_;
    std::map<std::string, std::uint32_t> codes_;
};

// Records a callable's sizes, and the callable as one of its owner's functions. `index` is its place among the
// facts' functions.
void record(CallableStep& step, std::uint64_t index, Facts& facts, report::Report& report) {
    // Records the sizes in step order and leaves the step's size list empty.
    for (report::PendingRecord& size : step.sizes) report.record(std::move(size));
    step.sizes = std::vector<report::PendingRecord>();
    const Function& function = facts.functions[index];
    // A function whose owner has no entry in facts.types stays among the facts but is listed under
    // no type.
    if (function.owner) {
        if (auto type = facts.types.find(*function.owner); type != facts.types.end())
            type->second.functions.push_back(index);
    }
}

}  // namespace

FoundCallables module_callables(const rust::File& file, const std::string& path, std::string_view text,
                                const std::vector<const rust::Node*>& items) {
    return CallableFinder(file, path, text).extract(items);
}

CallableReading::CallableReading(const std::string& path, std::string_view text) : path_(&path), text_(text) {}
CallableReading::~CallableReading() = default;
CallableReading::CallableReading(CallableReading&&) noexcept = default;
CallableReading& CallableReading::operator=(CallableReading&&) noexcept = default;

void CallableReading::read(const rust::File& file, const std::vector<const rust::Node*>& items) {
    // The finder is created on the first read and then kept, so steps and literal tag codes
    // accumulate over all reads until take.
    if (!finder_) finder_ = std::make_unique<CallableFinder>(file, *path_, text_);
    finder_->read(items);
}

// When there was no read, the result has no steps.
FoundCallables CallableReading::take() { return finder_ ? finder_->take() : FoundCallables{}; }

void functions(Facts& facts, const ModuleExtracts& modules, const input::Input& input, report::Report& report) {
    const std::vector<ModuleUse> uses = module_uses(facts.modules, modules);
    // Each module's first place among the callables, in module key order as they are recorded.
    std::vector<std::size_t> first(uses.size() + 1, 0);
    // Prefix sums over the callable counts: counts 2, 0 and 3 give first = {0, 2, 2, 5}.
    for (std::size_t i = 0; i < uses.size(); ++i) first[i + 1] = first[i] + callable_count(uses[i].extract->callables);
    const std::size_t function_base = facts.functions.size();
    const std::size_t slot_base = facts.slots.size();
    // Both arrays are sized once before the parallel map, so the pointers below stay valid while
    // each module writes its own disjoint range.
    facts.functions.resize(function_base + first.back());
    facts.slots.resize(slot_base + first.back());
    Function* const functions = facts.functions.data() + function_base;
    Slots* const slots = facts.slots.data() + slot_base;
    // Results come back in module order; each task touches the report only through
    // prepare_maximum.
    std::vector<ModuleSteps> found = parallel::ordered_map<ModuleSteps>(
        parallel::Positions{uses.size()}, [] { return 0; },
        [&](int, std::size_t i) {
            const CallablePlaces places{functions + first[i], slots + first[i]};
            return resolve(facts, *uses[i].key, take(uses[i], uses[i].extract->callables), places, input.policy,
                           report);
        });
    // Translating and recording run sequentially, so the shared tag table and the report see the
    // modules in order.
    LiteralTagNumbering numbering(facts.literal_tags);
    for (std::size_t i = 0; i < found.size(); ++i) {
        ModuleSteps& module = found[i];
        numbering.translate(module);
        for (CallableStep& step : module.steps) {
            if (step.callable) {
                // first[i] plus the callable's index within its module gives its place among the
                // facts' functions.
                record(step, function_base + first[i] + *step.callable, facts, report);
            } else if (step.at) {
                report.error_at(std::move(step.error), std::move(*step.at));
            } else {
                report.error(std::move(step.error));
            }
        }
        // Releases the module's steps once they are recorded.
        module = {};
    }
}

}  // namespace varkle::scan
