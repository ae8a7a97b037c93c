// `varkle check` with the built-in repeated-dispatch, temporary-fields and forwarding-share collectors over
// small Python and TypeScript trees: each measurement of those rules exactly as the JSON report writes it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cli.hpp"
#include "support/report_json.hpp"

namespace varkle {
namespace {

using testing::json_element;
using testing::json_member;
using testing::TempDir;

// The measurements of the three rules of `language`, each as its raw text in the report.
std::vector<std::string> class_shape_measurements(const TempDir& tree, const std::string& language) {
    // The tree is made a git work tree before `check --path` runs over it.
    testing::init_git_work_tree(tree.path());
    // The run uses the shipped v1 policy of the language and JSON output, so `run.out` holds the
    // whole report as JSON text.
    const auto run =
        testing::run_varkle({"check", "--path", tree.path(), "--policy",
                             testing::source_path("policies/" + language + "-v1.json"), "--format", "json"});
    // EXPECT rather than ASSERT: if the errors array is not empty, the test fails with standard
    // error shown, but the measurements are still collected and compared.
    EXPECT_EQ(json_member(run.out, "errors"), "[]") << run.err;
    const std::string measurements = json_member(run.out, "measurements");
    std::vector<std::string> kept;
    // The loop has no bound of its own; it stops at the first index for which json_element yields
    // empty text, which the code takes as past the last element.
    for (std::size_t i = 0;; ++i) {
        const std::string measurement = json_element(measurements, i);
        if (measurement.empty()) break;
        // The raw JSON text of a string member keeps its quotes, so the comparison below wraps the
        // expected id in quotes, e.g. "\"python.temporary_fields\"".
        const std::string rule = json_member(measurement, "rule_id");
        // A measurement can match at most one suffix, so each is kept at most once, and `kept`
        // follows the report's order, not the order of this list.
        for (const char* suffix : {"repeated_dispatch", "temporary_fields", "forwarding_share"})
            if (rule == "\"" + language + "." + suffix + "\"") kept.push_back(measurement);
    }
    return kept;
}

// A Python tree with the same four-arm `match` at top level and inside a nested function, and a
// class with one nullable field and one forwarding method.
TEST(ClassShapeCollectorsCli, PythonTree) {
    TempDir tree;
    tree.write("shapes.py",
               "def area(s):\n    match s:\n        case Circle(): return 1\n        case Square(): return 2\n"
               "        case Line(): return 3\n        case _: return 0\n\n"
               "def outer(s):\n    def inner():\n        match s:\n            case Circle(): pass\n"
               "            case Square(): pass\n            case Line(): pass\n            case _: pass\n"
               "    return inner\n");
    // `cache` starts as None at class level and is assigned only in `put`, while `get` only
    // forwards to `self.inner`. temporary_fields counts 3 methods (`__init__` included), so 1
    // field × 3 methods = 3 possible uses, of which 1 is used. forwarding_share counts 2 methods,
    // one of which forwards.
    tree.write("proxy.py",
               "class Proxy:\n    cache: Optional[dict] = None\n\n    def __init__(self, inner):\n"
               "        self.inner = inner\n\n    def get(self, key):\n        return self.inner.get(key)\n\n"
               "    def put(self, key, value):\n        self.cache = None\n        self.inner.put(key, value)\n");
    // Shared prefix of the evidence object that stops partway through the collector name; each
    // expected string completes it, e.g. with "nullable_field_use_v1" to give
    // "authored_nullable_field_use_v1".
    const std::string collector = R"("evidence":{"provider_evidence":{"collector":"authored_)";
    // provider_ref runs 1, 2, 3 in the order the three measurements appear in the report.
    EXPECT_EQ(class_shape_measurements(tree, "python"),
              (std::vector<std::string>{
                  R"({"rule_id":"python.repeated_dispatch","symbol":"shapes.py::area",)"
                  R"("location":{"path":"shapes.py","line":1,"column":1},)"
                  R"("related_symbols":["shapes.py::outer","shapes.py::inner"],)"
                  R"("related_locations":[{"path":"shapes.py","line":8,"column":1},)"
                  R"({"path":"shapes.py","line":9,"column":5}],)"
                  R"("evaluation":{"observed":{"arms_per_site":4,"sites":3},"matched":true},)"
                  R"x("evidence":{"provider_evidence":{"case_labels":["Circle()","Square()","Line()","_"],)x"
                  R"("collector":"authored_repeated_case_labels_v1"},"provider_ref":1}})",
                  R"({"rule_id":"python.temporary_fields","symbol":"proxy.py::Proxy",)"
                  R"("location":{"path":"proxy.py","line":1,"column":1},"related_symbols":[],"related_locations":[],)"
                  R"("evaluation":{"observed":{"fields":1,"methods":3,"possible_uses":3,"uses":1},"matched":false},)" +
                      collector + R"(nullable_field_use_v1","fields":["cache"]},"provider_ref":2}})",
                  R"({"rule_id":"python.forwarding_share","symbol":"proxy.py::Proxy",)"
                  R"("location":{"path":"proxy.py","line":1,"column":1},"related_symbols":[],"related_locations":[],)"
                  R"("evaluation":{"observed":{"forwarders":1,"methods":2},"matched":false},)" +
                      collector + R"(single_delegate_method_v1"},"provider_ref":3}})",
              }));
}

// A TypeScript class with an optional and a nullable field, both set in `save`, a forwarding
// `load`, and a `switch` with one case and a default.
TEST(ClassShapeCollectorsCli, TypeScriptTree) {
    TempDir tree;
    tree.write(
        "src/store.ts",
        "export class Store {\n  private pending?: Promise<void>;\n  error: Error | null = null;\n"
        "  constructor(private api: Api) {}\n"
        "  load(id: string) { return this.api.load(id); }\n"
        "  save() {\n    this.pending = this.api.save();\n    this.error = null;\n  }\n"
        "  kind(k: Kind) {\n    switch (k) {\n      case Kind.A: return 1;\n      default: return 0;\n    }\n  }\n}\n");
    // Unlike Python's `_`, `default` is not among the case labels, so the switch gives 1 arm at 1
    // site. 2 fields × 4 methods gives 8 possible uses, of which 2 are used; forwarding counts 3
    // methods, the constructor being left out of both counts.
    EXPECT_EQ(
        class_shape_measurements(tree, "typescript"),
        (std::vector<std::string>{
            R"({"rule_id":"typescript.repeated_dispatch","symbol":"src/store.ts::Store.kind",)"
            R"("location":{"path":"src/store.ts","line":10,"column":3},"related_symbols":[],"related_locations":[],)"
            R"("evaluation":{"observed":{"arms_per_site":1,"sites":1},"matched":false},)"
            R"("evidence":{"provider_evidence":{"case_labels":["Kind.A"],)"
            R"("collector":"authored_repeated_case_labels_v1"},"provider_ref":1}})",
            R"({"rule_id":"typescript.temporary_fields","symbol":"src/store.ts::Store",)"
            R"("location":{"path":"src/store.ts","line":1,"column":8},"related_symbols":[],"related_locations":[],)"
            R"("evaluation":{"observed":{"fields":2,"methods":4,"possible_uses":8,"uses":2},"matched":false},)"
            R"("evidence":{"provider_evidence":{"collector":"authored_nullable_field_use_v1",)"
            R"("fields":["error","pending"]},"provider_ref":2}})",
            R"({"rule_id":"typescript.forwarding_share","symbol":"src/store.ts::Store",)"
            R"("location":{"path":"src/store.ts","line":1,"column":8},"related_symbols":[],"related_locations":[],)"
            R"("evaluation":{"observed":{"forwarders":1,"methods":3},"matched":false},)"
            R"("evidence":{"provider_evidence":{"collector":"authored_single_delegate_method_v1"},)"
            R"("provider_ref":3}})",
        }));
}

}  // namespace
}  // namespace varkle
