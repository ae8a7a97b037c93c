/*
 * Tests port_conformance for TypeScript, Python and Rust. Each class whose declared base resolves
 * to a single interface, Protocol or trait gets one observation per port, listing the port's
 * methods it lacks. A class that lacks none is still observed. line builds the expected text, with
 * the port symbol both in the evidence and as the related symbol. Callers append "@location" for
 * the port.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collectors/contracts/contracts.hpp"
#include "collectors/contracts/contracts_test_support.hpp"

namespace varkle::collectors::contracts {
namespace {

using testing_support::model_of;
using testing_support::related_lines;

std::string line(const std::string& head, const std::string& missing, const std::string& port) {
    // The text ends with the port symbol after "->". The caller then appends that related class's
    // location.
    return head + R"( {"collector":"authored_port_shape_v1","missing_methods":[)" + missing + R"(],"port":")" + port +
           R"(","scope":"declared interface/Protocol/ABC method names"} -> )" + port;
}

TEST(PortConformance, TypeScriptMissingMethodsInOrderAndCompletePortsStillObserved) {
    const auto model = model_of(
        "typescript.port_conformance",
        {{"ports.ts",
          "interface Store {\n  write(): void;\n  read(): string;\n  close(): void;\n  read(): string;\n}\n"},
         {"file.ts",
          "class FileStore implements Store {\n  read() { return ''; }\n}\n"
          "class Full implements Store {\n  read() { return ''; }\n  write() {}\n  close() {}\n  extra() {}\n}\n"
          "class Plain extends Base implements Missing {}\n"}});
    // FileStore lacks write and close, which are listed in name order, and read is counted once
    // even though the interface declares it twice. Full's extra method does not matter. Plain's
    // base and interface resolve to nothing, so it gives no line.
    EXPECT_EQ(related_lines(port_conformance(model)),
              (std::vector<std::string>{
                  line("file.ts::FileStore file.ts:1:1 failures=2", R"("close","write")", "ports.ts::Store") +
                      "@ports.ts:1:1",
                  line("file.ts::Full file.ts:4:1 failures=0", "", "ports.ts::Store") + "@ports.ts:1:1",
              }));
}

TEST(PortConformance, InterfaceDeclaredTwiceOrBaseClassGivesNoObservation) {
    const auto model = model_of("typescript.port_conformance",
                                {{"a.ts", "interface Store { read(): void; }\nclass Base { run() {} }\n"},
                                 {"b.ts", "interface Store { write(): void; }\n"},
                                 {"c.ts", "class FileStore extends Base implements Store {}\n"}});
    // Store is declared in both a.ts and b.ts, so it is ambiguous, and Base is a class rather than
    // an interface. So FileStore has no port.
    EXPECT_EQ(related_lines(port_conformance(model)), std::vector<std::string>{});
}

TEST(PortConformance, PythonCommentAfterTheHeaderMakesNoPort) {
    const auto model = model_of("python.port_conformance", {{"a.py",
                                                             "class Port(Protocol):\n    def open(self): ...\n"
                                                             "class Disk(Port):  # a Protocol adapter\n    pass\n"
                                                             "class Impl(Thing):  # not a Protocol\n"
                                                             "    def run(self): pass\n"
                                                             "class User(Impl):\n    pass\n"}});
    // Disk derives from the Protocol class Port and lacks open. A comment after Impl's header does
    // not make Impl a port, so User is not observed.
    EXPECT_EQ(
        related_lines(port_conformance(model)),
        (std::vector<std::string>{line("a.py::Disk a.py:3:1 failures=1", R"("open")", "a.py::Port") + "@a.py:1:1"}));
}

TEST(PortConformance, RustTraitFunctionsWithDefaultsAndEveryImplBlockOfTheType) {
    const auto model =
        model_of("rust.port_conformance",
                 {{"src/lib.rs",
                   "pub trait Store {\n    fn get(&self);\n    fn put(&self) {}\n    fn drop_all(&self);\n}\n"
                   "pub struct Memory;\n"
                   "impl Store for Memory { fn get(&self) {} }\n"
                   "impl Memory { fn drop_all(&self) {} }\n"},
                  {"src/adapters/mod.rs", "pub trait Port { fn open(&self); }\n"},
                  {"src/adapters/disk.rs",
                   "struct Disk;\nimpl super::Port for Disk {}\n"
                   "impl crate::Store for Disk { fn get(&self) {} fn put(&self) {} fn drop_all(&self) {} }\n"
                   "impl fmt::Display for Disk {}\n"}});
    // put has a default body yet is still reported as missing for Memory. drop_all, defined in a
    // separate impl block of Memory, does count. fmt::Display resolves to a struct, so it gives no
    // line.
    EXPECT_EQ(
        related_lines(port_conformance(model)),
        (std::vector<std::string>{
            // The model keeps a type's bases in byte order.
            line("src/adapters/disk.rs::Disk src/adapters/disk.rs:1:8 failures=0", "", "src/lib.rs::Store") +
                "@src/lib.rs:1:11",
            line("src/adapters/disk.rs::Disk src/adapters/disk.rs:1:8 failures=1", R"("open")",
                 "src/adapters/mod.rs::Port") +
                "@src/adapters/mod.rs:1:11",
            line("src/lib.rs::Memory src/lib.rs:6:12 failures=1", R"("put")", "src/lib.rs::Store") + "@src/lib.rs:1:11",
        }));
}

}  // namespace
}  // namespace varkle::collectors::contracts
