#pragma once
// The callable pass: every module-level free function, trait function, impl function and every named function
// nested in their bodies becomes a `Function` fact with its parameter slot. Records "rust.function_arguments"
// (signature inputs, receiver included) for every callable and "rust.function_lines" (body code lines) for
// every callable with a body, and attaches impl functions to the local type that owns them.
//
// Errors are recorded in the report and never stop the pass: an impl owner that does not resolve, a body
// whose braces do not fit the file text, local declarations or verbatim syntax inside a body, a function nested
// too deeply (rust::kMaxFunctionNesting), which is no callable and counts as its enclosing body's text, and has
// one error at its name whatever it holds.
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

// A callable as its tree shows it: what its `Function` and `Slots` facts are made of once resolved. `symbol` holds
// the part after the base; the path of its location is its file's. Only impl functions get an interface and field
// uses, and they lose them when the impl has no owner. Callables are kept from the parse until every module's
// declarations are in, so they hold nothing that resolving fills in.
struct FoundCallable {
    std::string symbol;
    std::uint64_t line = 0;    // of the name
    std::uint64_t column = 0;  // from 1
    // With `has_body`: the byte just after the opening brace and the byte of the closing brace.
    std::uint64_t body_begin = 0;
    std::uint64_t body_end = 0;
    std::uint64_t lines = 0;     // body code lines
    std::uint64_t comments = 0;  // comment-only body lines
    std::uint64_t inputs = 0;
    std::uint64_t slot_types = 0;  // as `Slots`
    std::uint64_t slot_raw = 0;
    std::size_t enclosing = 0;  // `SymbolBase::Enclosing`: the step of the enclosing callable
    SymbolBase base = SymbolBase::Module;
    bool has_body = false;
    bool receiver = false;
    bool accessor = false;
    bool forwarding = false;
    std::string interface;
    std::vector<std::string> field_uses;
    std::vector<std::uint32_t> tokens;
    std::vector<std::pair<std::string, std::string>> named_slots;
    std::vector<MatchPaths> matches;
};

// One step of a module's callables, in recording order: a callable, the start of an impl block (whose owner is
// resolved there, which may fail), or an error. An error that `names` a step is followed by that callable's
// symbol; one with `at` is recorded there. Steps are many and kept from the parse until every module's
// declarations are in: the rare impl target and position are held apart.
struct FoundStep {
    std::optional<FoundCallable> callable;
    report::HeapOptional<ImplTarget> impl;
    std::string error;
    std::optional<std::size_t> names;
    report::HeapOptional<report::Location> at;
};

// A module's steps, the literal tags that its callables' token codes number, and the path of their file: the path
// the steps were taken with, which must outlive them (the captured input's).
struct FoundCallables {
    std::vector<FoundStep> steps;
    std::vector<std::string> literal_tags;
    const std::string* path = nullptr;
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
