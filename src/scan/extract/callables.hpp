#pragma once
// The callable pass: every module-level free function, trait function, impl function and every named function
// nested in their bodies becomes a `Function` fact with its parameter slot. Records "rust.function_arguments"
// (signature inputs, receiver included) for every callable and "rust.function_lines" (body code lines) for
// every callable with a body, and attaches impl functions to the local type that owns them.
//
// Errors are recorded in the report and never stop the pass: an impl owner that does not resolve, a body
// whose braces do not fit the file text, local declarations or verbatim syntax inside a body.
//
// What a callable is comes from its file's tree alone and is taken on the worker that parsed the file; what
// depends on other modules (the module key, impl owners, enum dispatch) is resolved per module on every core
// once the declarations are in. Callables are recorded in module key order, items in source order and nested
// functions depth first, exactly as one walk would.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/input.hpp"
#include "report/model/heap_optional.hpp"
#include "report/report.hpp"
#include "rust/syntax.hpp"
#include "scan/extract/dispatch.hpp"
#include "scan/extract/module_extracts.hpp"
#include "scan/facts.hpp"

namespace varkle::scan {

// Where a callable's symbol starts.
enum class SymbolBase : std::uint8_t {
    Module,     // the module key
    Impl,       // the impl block's target: its owner, else "{module}::impl({self type})"
    Enclosing,  // the symbol of the callable whose body holds it
};

// A callable as its tree shows it. `function.symbol` and `slots.symbol` hold the part after the base;
// `function.module`, `owner` and `dispatch` are filled in when resolved. Only impl functions get an interface
// and field uses, and they lose them when the impl has no owner.
struct FoundCallable {
    Function function;
    SymbolBase base = SymbolBase::Module;
    std::size_t enclosing = 0;  // `SymbolBase::Enclosing`: the step of the enclosing callable
    std::uint64_t inputs = 0;
    Slots slots;
    std::vector<MatchPaths> matches;
};

// One step of a module's callables, in recording order: a callable, the start of an impl block (whose owner is
// resolved there, which may fail), or an error. An error that `names` a step is followed by that callable's
// symbol. Steps are many and kept from the parse until every module's declarations are in: the rare impl target
// is held apart.
struct FoundStep {
    std::optional<FoundCallable> callable;
    report::HeapOptional<ImplTarget> impl;
    std::string error;
    std::optional<std::size_t> names;
};

// A module's steps, and the literal tags that its callables' token codes number.
struct FoundCallables {
    std::vector<FoundStep> steps;
    std::vector<std::string> literal_tags;
};

// The callables among one module's items (`text` is the file's text), taken while the tree is held. They do not
// depend on the module's key, so a file that two modules declare gives both the same steps.
FoundCallables module_callables(const rust::File& file, const std::string& path, std::string_view text,
                                const std::vector<const rust::Node*>& items);

class CallableFinder;

// The callables of one module whose items come in several runs (a file read in parts), equal to
// module_callables of all of them. The runs come from one file.
class CallableReading {
public:
    CallableReading(const std::string& path, std::string_view text);
    ~CallableReading();
    CallableReading(CallableReading&&) noexcept;
    CallableReading& operator=(CallableReading&&) noexcept;
    void read(const rust::File& file, const std::vector<const rust::Node*>& items);
    FoundCallables take();

private:
    const std::string* path_;
    std::string_view text_;
    std::unique_ptr<CallableFinder> finder_;
};

// Resolves and records the modules' callables in module key order; needs the declarations in `facts`.
void functions(Facts& facts, const ModuleExtracts& modules, const input::Input& input, report::Report& report);

}  // namespace varkle::scan
