#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collectors/structural/structural.hpp"
#include "collectors/structural/structural_test_support.hpp"

namespace varkle::collectors::structural {
namespace {

using testing_support::model_of;
using testing_support::observation_lines;
using testing_support::rule;

constexpr const char* EVIDENCE = R"( {"collector":"authored_single_delegate_method_v1"})";

TEST(ForwardingShare, PythonBodiesAfterCompaction) {
    // Forwarders: docstring then return (the docstring is blanked), a plain call, and two call statements that
    // compaction joins into one argument run. Not: one hop, three hops, a brace in the arguments, "__init__".
    const auto model =
        model_of("python.forwarding_share",
                 {{"a.py",
                   "class Proxy:\n    def __init__(self, inner):\n        self.inner.setup()\n\n"
                   "    def get(self, key):\n        \"\"\"Delegates.\"\"\"\n        return self.inner.get(key)\n\n"
                   "    def put(self, k, v):\n        self . inner . put(k, v)\n\n"
                   "    def twice(self):\n        self.inner.flush()\n        print(done)\n\n"
                   "    def near(self):\n        return self.get_all()\n\n"
                   "    def far(self):\n        return self.a.b.c()\n\n"
                   "    def braced(self):\n        return self.inner.put({1: 2})\n\n"
                   "    def spaced(self):\n        return self.inner.get (1)\n\n"
                   "class OnlyInit:\n    def __init__(self):\n        self.a.b()\n"}});
    EXPECT_EQ(observation_lines(forwarding_share(rule("python.forwarding_share"), model)),
              (std::vector<std::string>{std::string("a.py::Proxy a.py:1:1 forwarders=3 methods=7") + EVIDENCE}));
}

TEST(ForwardingShare, TypeScriptOneCallThroughThisEndsTheBody) {
    // Forwarders: with and without "return" and ";". Not: a second statement, a "{" in the arguments, a call
    // through "self", the constructor.
    const auto model = model_of("typescript.forwarding_share",
                                {{"a.ts",
                                  "class Facade {\n  constructor(private s: Service) { this.s.init(); }\n"
                                  "  a(x: number) { return this.s.a(x); }\n"
                                  "  b() {\n    this.s.b(1, [2])\n  }\n"
                                  "  c() { this.s.c(); this.s.d(); }\n"
                                  "  d() { return this.s.d(() => { return 1; }); }\n"
                                  "  e() { return self.s.e(); }\n"
                                  "  f(): void;\n}\n"
                                  "class Empty { constructor() {} }\n"}});
    EXPECT_EQ(observation_lines(forwarding_share(rule("typescript.forwarding_share"), model)),
              (std::vector<std::string>{std::string("a.ts::Facade a.ts:1:1 forwarders=2 methods=5") + EVIDENCE}));
}

}  // namespace
}  // namespace varkle::collectors::structural
