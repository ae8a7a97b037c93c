// `varkle check` with the built-in inheritance collectors over small trees of each language, with the reference
// policies: the whole measurement records of port conformance, refused bequest and parallel inheritance as
// the JSON report writes them.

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

// The raw measurement records of the inheritance rules, after checking that the run had no error.
std::vector<std::string> inheritance_measurements(const TempDir& tree, const std::string& policy) {
    // Makes the tree a git work tree, then checks it with the named reference policy and JSON
    // output.
    testing::init_git_work_tree(tree.path());
    const auto run = testing::run_varkle(
        {"check", "--path", tree.path(), "--policy", testing::source_path("policies/" + policy), "--format", "json"});
    // "errors" is compared as raw JSON text, so "[]" means the run reported no error; if it did,
    // stderr is printed with the failure.
    EXPECT_EQ(json_member(run.out, "errors"), "[]") << run.err;
    // The measurements array as raw JSON text; its elements are taken one at a time by index.
    const std::string all = json_member(run.out, "measurements");
    std::vector<std::string> out;
    for (std::size_t i = 0;; ++i) {
        const std::string record = json_element(all, i);
        // An empty element marks the end of the array, so the records are returned there in report
        // order.
        if (record.empty()) return out;
        const std::string rule = json_member(record, "rule_id");
        // rule_id is raw JSON text with its quotes, so each suffix ends in a quote and matches
        // only the end of the id.
        for (const char* suffix : {".port_conformance\"", ".refused_bequest\"", ".parallel_inheritance\""})
            if (rule.ends_with(suffix)) out.push_back(record);
    }
}

// Python: a Protocol implemented without write, a subclass overriding all three inherited methods
// with a raise, a docstring and pass, and return NotImplemented, and two families of subclasses
// sharing role names.
TEST(InheritanceContractsCli, PythonPortsRejectedMembersAndParallelFamilies) {
    TempDir tree;
    tree.write("store.py",
               "from typing import Protocol\n\n\n"
               "class Store(Protocol):\n    def read(self): ...\n    def write(self): ...\n\n\n"
               "class FileStore(Store):\n    def read(self):\n        return 1\n");
    tree.write("birds.py",
               "class Bird:\n"
               "    def __init__(self):\n        self.wings = 2\n\n"
               "    def fly(self):\n        return 1\n\n"
               "    def eat(self):\n        return 2\n\n"
               "    def sing(self):\n        return 3\n\n\n"
               "class Penguin(Bird):\n"
               "    def fly(self):\n        raise NotImplementedError(\"penguins walk\")\n\n"
               "    def eat(self):\n        \"\"\"Fed by keepers.\"\"\"\n        pass\n\n"
               "    def sing(self):\n        return NotImplemented\n");
    tree.write("shapes.py",
               "class Shape:\n    pass\n\n\nclass Renderer:\n    pass\n\n\n"
               "class CircleShape(Shape):\n    pass\n\n\nclass SquareShape(Shape):\n    pass\n\n\n"
               "class CircleRenderer(Renderer):\n    pass\n\n\nclass SquareRenderer(Renderer):\n    pass\n");
    EXPECT_EQ(
        inheritance_measurements(tree, "python-v1.json"),
        (std::vector<std::string>{
            R"({"rule_id":"python.port_conformance","symbol":"store.py::FileStore",)"
            R"("location":{"path":"store.py","line":9,"column":1},)"
            R"("related_symbols":["store.py::Store"],"related_locations":[{"path":"store.py","line":4,"column":1}],)"
            R"("evaluation":{"observed":1,"matched":true},)"
            R"("evidence":{"provider_evidence":{"collector":"authored_port_shape_v1","missing_methods":["write"],)"
            R"("port":"store.py::Store","scope":"declared interface/Protocol/ABC method names"},"provider_ref":2}})",
            R"({"rule_id":"python.refused_bequest","symbol":"birds.py::Penguin",)"
            R"("location":{"path":"birds.py","line":15,"column":1},)"
            R"("related_symbols":["birds.py::Bird"],"related_locations":[{"path":"birds.py","line":1,"column":1}],)"
            R"("evaluation":{"observed":{"inherited_members":3,"unused_members":3},"matched":true},)"
            R"("evidence":{"provider_evidence":{"base":"birds.py::Bird",)"
            R"("collector":"authored_inherited_member_rejection_v1","rejected_members":["fly","eat","sing"]},)"
            R"("provider_ref":3}})",
            R"({"rule_id":"python.refused_bequest","symbol":"store.py::FileStore",)"
            R"("location":{"path":"store.py","line":9,"column":1},)"
            R"("related_symbols":["store.py::Store"],"related_locations":[{"path":"store.py","line":4,"column":1}],)"
            R"("evaluation":{"observed":{"inherited_members":2,"unused_members":0},"matched":false},)"
            R"("evidence":{"provider_evidence":{"base":"store.py::Store",)"
            R"("collector":"authored_inherited_member_rejection_v1","rejected_members":[]},"provider_ref":3}})",
            R"({"rule_id":"python.parallel_inheritance","symbol":"shapes.py::CircleRenderer",)"
            R"("location":{"path":"shapes.py","line":17,"column":1},)"
            R"("related_symbols":["shapes.py::CircleShape","shapes.py::SquareShape"],)"
            R"("related_locations":[{"path":"shapes.py","line":9,"column":1},{"path":"shapes.py","line":13,"column":1}],)"
            R"("evaluation":{"observed":2,"matched":false},)"
            R"("evidence":{"provider_evidence":{"base_pair":["shapes.py::Renderer","shapes.py::Shape"],)"
            R"("collector":"authored_parallel_hierarchy_roles_v1","shared_roles":["circle","square"]},"provider_ref":4}})",
        }));
}

// TypeScript: one incomplete and one complete implementation of an interface, a subclass
// overriding methods with throws and an empty body, and a class extending View imported from a
// library.
TEST(InheritanceContractsCli, TypeScriptCompletePortsThrowingOverridesAndABaseNamedBase) {
    TempDir tree;
    tree.write("ports.ts", "export interface Store {\n  read(): string;\n  write(value: string): void;\n}\n");
    tree.write("stores.ts",
               "import { Store } from \"./ports\";\n\n"
               "export class FileStore implements Store {\n  read(): string {\n    return \"\";\n  }\n}\n\n"
               "export class MemoryStore implements Store {\n  read(): string {\n    return \"\";\n  }\n"
               "  write(value: string): void {}\n}\n");
    tree.write("shapes.ts",
               "import { View } from \"ui\";\n\n"
               "export class Base {\n  constructor() {}\n  area(): number {\n    return 0;\n  }\n"
               "  perimeter(): number {\n    return 0;\n  }\n  describe(): string {\n    return \"shape\";\n  }\n}\n\n"
               "export class Circle extends Base {\n  area(): number {\n    throw new Error(\"no area\");\n  }\n"
               "  perimeter(): number {\n    throw new Error();\n  }\n  describe(): string {}\n}\n\n"
               "export class CircleView extends View {}\n");
    // Shared text of the three records whose related symbol is the Store interface at
    // ports.ts:1:8, where column 8 follows "export ".
    const std::string store_port =
        R"("related_symbols":["ports.ts::Store"],"related_locations":[{"path":"ports.ts","line":1,"column":8}],)";
    EXPECT_EQ(
        inheritance_measurements(tree, "typescript-v1.json"),
        (std::vector<std::string>{
            R"({"rule_id":"typescript.port_conformance","symbol":"stores.ts::FileStore",)"
            R"("location":{"path":"stores.ts","line":3,"column":8},)" +
                store_port +
                R"("evaluation":{"observed":1,"matched":true},)"
                R"("evidence":{"provider_evidence":{"collector":"authored_port_shape_v1","missing_methods":["write"],)"
                R"("port":"ports.ts::Store","scope":"declared interface/Protocol/ABC method names"},"provider_ref":2}})",
            R"({"rule_id":"typescript.port_conformance","symbol":"stores.ts::MemoryStore",)"
            R"("location":{"path":"stores.ts","line":9,"column":8},)" +
                store_port +
                R"("evaluation":{"observed":0,"matched":false},)"
                R"("evidence":{"provider_evidence":{"collector":"authored_port_shape_v1","missing_methods":[],)"
                R"("port":"ports.ts::Store","scope":"declared interface/Protocol/ABC method names"},"provider_ref":2}})",
            R"({"rule_id":"typescript.refused_bequest","symbol":"shapes.ts::Circle",)"
            R"("location":{"path":"shapes.ts","line":16,"column":8},)"
            R"("related_symbols":["shapes.ts::Base"],"related_locations":[{"path":"shapes.ts","line":3,"column":8}],)"
            R"("evaluation":{"observed":{"inherited_members":3,"unused_members":2},"matched":false},)"
            R"("evidence":{"provider_evidence":{"base":"shapes.ts::Base",)"
            R"("collector":"authored_inherited_member_rejection_v1","rejected_members":["area","perimeter"]},)"
            R"("provider_ref":3}})",
            R"({"rule_id":"typescript.refused_bequest","symbol":"stores.ts::FileStore",)"
            R"("location":{"path":"stores.ts","line":3,"column":8},)" +
                store_port +
                R"("evaluation":{"observed":{"inherited_members":2,"unused_members":0},"matched":false},)"
                R"("evidence":{"provider_evidence":{"base":"ports.ts::Store",)"
                R"("collector":"authored_inherited_member_rejection_v1","rejected_members":[]},"provider_ref":3}})",
            R"({"rule_id":"typescript.refused_bequest","symbol":"stores.ts::MemoryStore",)"
            R"("location":{"path":"stores.ts","line":9,"column":8},)" +
                store_port +
                R"("evaluation":{"observed":{"inherited_members":2,"unused_members":0},"matched":false},)"
                R"("evidence":{"provider_evidence":{"base":"ports.ts::Store",)"
                R"("collector":"authored_inherited_member_rejection_v1","rejected_members":[]},"provider_ref":3}})",
            // The library base View keys its family by its declared text; under Base, Circle's role is its name.
            R"({"rule_id":"typescript.parallel_inheritance","symbol":"shapes.ts::CircleView",)"
            R"("location":{"path":"shapes.ts","line":26,"column":8},)"
            R"("related_symbols":["shapes.ts::Circle"],"related_locations":[{"path":"shapes.ts","line":16,"column":8}],)"
            R"("evaluation":{"observed":1,"matched":false},)"
            R"("evidence":{"provider_evidence":{"base_pair":["View","shapes.ts::Base"],)"
            R"("collector":"authored_parallel_hierarchy_roles_v1","shared_roles":["circle"]},"provider_ref":4}})",
        }));
}

// Rust: two traits named Store in different modules, implemented through a crate path, a super
// path and a bare name, plus an impl of a standard library trait.
TEST(InheritanceContractsCli, RustQualifiedTraitPaths) {
    TempDir tree;
    tree.write("Cargo.toml", "[package]\nname = \"ports\"\nversion = \"0.1.0\"\nedition = \"2021\"\n");
    tree.write("src/lib.rs", "pub mod adapters;\npub mod store;\n");
    // get has no body and put has a default body; put is still reported missing below, matching
    // the scope text of declared method names.
    tree.write("src/store.rs", "pub trait Store {\n    fn get(&self) -> u8;\n    fn put(&self, value: u8) {}\n}\n");
    tree.write("src/adapters/mod.rs", "pub mod cache;\npub mod disk;\n\npub trait Store {\n    fn load(&self);\n}\n");
    // Disk names crate::store::Store by its full path and implements only get; its impl of
    // std::fmt::Display adds no record.
    tree.write(
        "src/adapters/disk.rs",
        "pub struct Disk;\n\nimpl crate::store::Store for Disk {\n    fn get(&self) -> u8 {\n        0\n    }\n}\n\n"
        "impl std::fmt::Display for Disk {\n"
        "    fn fmt(&self, f: &mut std::fmt::Formatter) -> std::fmt::Result {\n        Ok(())\n    }\n}\n");
    // cache is a module of adapters, so in memory.rs super::super names adapters and its Store
    // with load, which Memory implements completely.
    tree.write("src/adapters/cache/mod.rs", "pub mod memory;\n");
    // The bare Store names two traits and resolves to neither.
    tree.write("src/adapters/cache/memory.rs",
               "pub struct Memory;\n\nimpl super::super::Store for Memory {\n    fn load(&self) {}\n}\n\n"
               "impl Store for Memory {\n    fn get(&self) -> u8 {\n        1\n    }\n}\n");
    EXPECT_EQ(
        inheritance_measurements(tree, "rust-v1.json"),
        (std::vector<std::string>{
            R"({"rule_id":"rust.port_conformance","symbol":"src/adapters/cache/memory.rs::Memory",)"
            R"("location":{"path":"src/adapters/cache/memory.rs","line":1,"column":12},)"
            R"("related_symbols":["src/adapters/mod.rs::Store"],)"
            R"("related_locations":[{"path":"src/adapters/mod.rs","line":4,"column":11}],)"
            R"("evaluation":{"observed":0,"matched":false},)"
            R"("evidence":{"provider_evidence":{"collector":"authored_port_shape_v1","missing_methods":[],)"
            R"("port":"src/adapters/mod.rs::Store","scope":"declared interface/Protocol/ABC method names"},)"
            R"("provider_ref":1}})",
            R"({"rule_id":"rust.port_conformance","symbol":"src/adapters/disk.rs::Disk",)"
            R"("location":{"path":"src/adapters/disk.rs","line":1,"column":12},)"
            R"("related_symbols":["src/store.rs::Store"],"related_locations":[{"path":"src/store.rs","line":1,"column":11}],)"
            R"("evaluation":{"observed":1,"matched":true},)"
            R"("evidence":{"provider_evidence":{"collector":"authored_port_shape_v1","missing_methods":["put"],)"
            R"("port":"src/store.rs::Store","scope":"declared interface/Protocol/ABC method names"},"provider_ref":1}})",
        }));
}
}  // namespace
}  // namespace varkle
