// Accessor and field recognition: which direct methods are operations, and which names are a class's fields.

#include <gtest/gtest.h>

#include "portable_fixture.hpp"

namespace varkle {
namespace {

using portable_test::analyze;

// "methods operations fields" of every class, in order.
std::vector<std::string> class_shapes(const std::string& language, const std::string& source) {
    // Only the file name depends on the language: "python" analyzes a.py and any other value
    // analyzes a.ts.
    const auto analysis = analyze(language, language == "python" ? "a.py" : "a.ts", source);
    // The check does not stop the test, so a source with parse errors still yields its shapes. A
    // failing case therefore shows both the error and the counts, each tagged with its source.
    EXPECT_EQ(analysis.errors, std::vector<portable::SourceError>{}) << source;
    std::vector<std::string> shapes;
    for (const auto& c : analysis.facts.classes) {
        // Each class gives one string, such as "A 1 0 1" for one method that is no operation and
        // one field. The strings keep the order of facts.classes, which puts a nested class after
        // its enclosing one.
        shapes.push_back(c.symbol + " " + std::to_string(c.methods) + " " + std::to_string(c.operations) + " " +
                         std::to_string(c.fields));
    }
    return shapes;
}

// Holds one source and the single shape it must give. The result is compared against a one-element
// list, so each source must hold exactly one class.
struct Case {
    const char* source;
    const char* expected;  // "symbol methods operations fields"
};

// In these cases a Python method is no operation when its body only returns self.x or cls.x, or
// only assigns its one parameter unchanged to a self attribute, even under an if. Any computation,
// another receiver, an extra parameter, a docstring, a trailing comment or an extra statement
// makes it one. The __init__ and constructor cases are no operations despite their calls.
TEST(PortableAccessors, PythonDirectMethods) {
    const std::vector<Case> cases = {
        {"class A:\n    def x(self):\n        return self.x\n", "A 1 0 0"},
        {"class A:\n    @classmethod\n    def x(cls):\n        return cls.x\n", "A 1 0 0"},
        {"class A:\n    def x(self):\n        return self.x + 1\n", "A 1 1 0"},
        {"class A:\n    def x(self):\n        return self.compute()\n", "A 1 1 0"},
        {"class A:\n    def x(self):\n        return other.x\n", "A 1 1 0"},
        // A trailing comment is a second named child of the body: no sole statement.
        {"class A:\n    def x(self):\n        return self.x  # cached\n", "A 1 1 0"},
        {"class A:\n    def x(self):\n        \"\"\"Doc.\"\"\"\n        return self.x\n", "A 1 1 0"},
        {"class A:\n    def set(self, v):\n        self.x = v\n", "A 1 0 1"},
        {"class A:\n    def set(self, v):\n        if v:\n            self.x = v\n", "A 1 0 1"},
        {"class A:\n    def set(self, v, w):\n        self.x = v\n", "A 1 1 1"},
        {"class A:\n    def set(self, v):\n        self.x = v + 1\n", "A 1 1 1"},
        {"class A:\n    def set(self, v):\n        self.x = w\n", "A 1 1 1"},
        {"class A:\n    def set(self, v):\n        if v:\n            y = v\n            self.x = v\n", "A 1 1 1"},
        {"class A:\n    def __init__(self):\n        compute()\n        self.x = 1\n", "A 1 0 1"},
        {"class A:\n    def constructor(self):\n        compute()\n", "A 1 0 0"},
        // Methods under a conditional of the body, and functions nested in methods, are no direct methods.
        {"class A:\n    if True:\n        def x(self):\n            return 1\n", "A 0 0 0"},
        {"class A:\n    def x(self):\n        def y():\n            return 1\n        return y\n", "A 1 1 0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(class_shapes("python", c.source), std::vector<std::string>{c.expected}) << c.source;
    }
}

// In TypeScript, a getter returning this._x and a setter assigning it are no operations, while a
// trailing comment or a call makes one. A constructor that calls something is still no operation,
// and abstract declarations and overload signatures each count as a method.
TEST(PortableAccessors, TypeScriptDirectMethodsAndSignatures) {
    const std::vector<Case> cases = {
        {"class A { get x() { return this._x; } }", "A 1 0 0"},
        {"class A { set x(v) { this._x = v; } }", "A 1 0 0"},
        {"class A { get x() {\n  return this._x; // cached\n} }", "A 1 1 0"},
        {"class A { x() { return this._x.y(); } }", "A 1 1 0"},
        {"class A { constructor() { go(); } }", "A 1 0 0"},
        {"abstract class A { abstract m(): void; abstract constructor(): void; }", "A 2 1 0"},
        {"class A { m(): void; m(a?: number): void {} }", "A 2 2 0"},
        // Signatures of an interface count nowhere; methods of an object literal are no methods.
        {"interface I { m(): void; }\nclass A { o = { m() { return 1; } }; }", "A 0 0 1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(class_shapes("typescript", c.source), std::vector<std::string>{c.expected}) << c.source;
    }
}

// A's fields are x, which is declared and also assigned but counted once, and y. The fields z and
// w belong to B alone, since self.w sits in B's method. Both m and n assign constants, so both are
// operations.
TEST(PortableFields, PythonNamesCountOnceAndOnlyForTheirOwnClass) {
    EXPECT_EQ(class_shapes("python",
                           "class A:\n"
                           "    x = 1\n"
                           "    def m(self):\n"
                           "        self.x = 2\n"
                           "        self.y = 3\n"
                           "    class B:\n"
                           "        z = 1\n"
                           "        def n(self):\n"
                           "            self.w = 1\n"),
              (std::vector<std::string>{"A 1 1 2", "B 1 1 2"}));
}

// A has seven fields: count, label, #secret, hidden, and the parameter properties a, b and c. d
// has no modifier, and e belongs to an ordinary method. B, declared inside n, is a class of its
// own with one field.
TEST(PortableFields, TypeScriptFieldDefinitionsAndParameterProperties) {
    EXPECT_EQ(class_shapes("typescript",
                           "class A {\n"
                           "  static count = 0;\n"
                           "  label?: string;\n"
                           "  #secret = 1;\n"
                           "  private hidden: number;\n"
                           "  constructor(public a: number, readonly b: number, override c: number, d: number) {}\n"
                           "  m(private e: number) {}\n"
                           "  n() { class B { inner = 1; } }\n"
                           "}\n"),
              (std::vector<std::string>{"A 3 2 7", "B 0 0 1"}));
}

}  // namespace
}  // namespace varkle
