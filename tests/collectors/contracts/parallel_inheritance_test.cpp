/*
 * Tests hierarchy_role, which takes the part of a child class name that its base name does not
 * cover, and parallel_inheritance, which pairs base families whose children share such roles. line
 * builds the expected evidence, with the pair of bases and the shared roles. related_lines prints
 * the related children of the other family with their locations.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "collectors/contracts/contracts.hpp"
#include "collectors/contracts/contracts_test_support.hpp"
#include "collectors/contracts/inheritance_judgements.hpp"

namespace varkle::collectors::contracts {
namespace {

using testing_support::model_of;
using testing_support::related_lines;

TEST(HierarchyRole, WhatTheChildNameAddsToItsBase) {
    struct Case {
        std::string child, base;
        std::optional<std::string> role;
    };
    // For "CircleShape" under "ShapeBase", the trailing "Base" is dropped from the base, "Shape"
    // is cut from the child's end, and "Circle" is lowered to "circle". Underscores around the
    // rest are trimmed, as in "__SQL__" to "sql". An empty rest ("Shape_"), or a base found at
    // neither end ("Circle"), gives no role.
    const std::vector<Case> cases = {
        {"CircleShape", "Shape", "circle"},
        {"CircleShape", "ShapeBase", "circle"},
        {"Repository_sql", "Repository", "sql"},
        {"__SQL__Repository", "Repository", "sql"},
        {"Shape", "Shape", std::nullopt},
        {"Shape_", "Shape", std::nullopt},
        {"Circle", "Shape", std::nullopt},
        {"_Circle_Thing_", "Base", "circle_thing"},  // under "Base" the whole name
        {"ShapeShape", "Shape", "shape"},            // the end is tried first
        {"ÄShape", "Shape", "Ä"},                    // lowered in ASCII only
        {"ShapeBaseBase", "ShapeBaseBase", "base"},  // one trailing "Base" goes
    };
    for (const Case& c : cases) EXPECT_EQ(hierarchy_role(c.child, c.base), c.role) << c.child << " " << c.base;
}

std::string line(const std::string& head, const std::string& pair, const std::string& roles,
                 const std::string& related) {
    return head + R"( {"base_pair":[)" + pair +
           R"(],"collector":"authored_parallel_hierarchy_roles_v1","shared_roles":[)" + roles + "]} -> " + related;
}

// Shape and Renderer share the roles circle and square, which gives one observation with
// parallel_pairs=2. The observation sits on CircleRenderer and lists the matching Shape children.
// TriangleRenderer has no Shape partner.
TEST(ParallelInheritance, FamiliesPairUpByTheirSharedRoles) {
    const auto model =
        model_of("python.parallel_inheritance",
                 {{"app.py",
                   "class Shape:\n    pass\nclass Renderer:\n    pass\n"
                   "class CircleShape(Shape):\n    pass\nclass SquareShape(Shape):\n    pass\n"
                   "class CircleRenderer(Renderer):\n    pass\nclass SquareRenderer(Renderer):\n    pass\n"
                   "class TriangleRenderer(Renderer):\n    pass\n"
                   "class BoxWidget(Widget):\n    pass\n"}});  // a family without a partner
    EXPECT_EQ(related_lines(parallel_inheritance(model)),
              (std::vector<std::string>{line("app.py::CircleRenderer app.py:9:1 parallel_pairs=2",
                                             R"("app.py::Renderer","app.py::Shape")", R"("circle","square")",
                                             "app.py::CircleShape@app.py:5:1 app.py::SquareShape@app.py:7:1")}));
}

TEST(ParallelInheritance, LibraryBasesFormFamiliesAmbiguousBasesDoNot) {
    // Handler comes from a library; Store is declared twice; the later of two children of a role replaces the
    // earlier; every child of "Base" has its whole name as its role.
    const auto model = model_of("python.parallel_inheritance",
                                {{"a.py",
                                  "class Store:\n    pass\nclass Base:\n    pass\n"
                                  "class FileHandler(Handler):\n    pass\nclass File_Handler(Handler):\n    pass\n"
                                  "class FileStore(Store):\n    pass\n"
                                  "class File(Base):\n    pass\n"},
                                 {"b.py", "class Store:\n    pass\nclass FileView(View):\n    pass\n"}});
    // The library names Handler and View stay unqualified, and Base's child File has role "file".
    // Store is declared in both files, so FileStore forms no family. Each of the three family
    // pairs shares only "file".
    EXPECT_EQ(related_lines(parallel_inheritance(model)),
              (std::vector<std::string>{
                  line("a.py::File_Handler a.py:7:1 parallel_pairs=1", R"("Handler","View")", R"("file")",
                       "b.py::FileView@b.py:3:1"),
                  line("a.py::File_Handler a.py:7:1 parallel_pairs=1", R"("Handler","a.py::Base")", R"("file")",
                       "a.py::File@a.py:11:1"),
                  line("b.py::FileView b.py:3:1 parallel_pairs=1", R"("View","a.py::Base")", R"("file")",
                       "a.py::File@a.py:11:1"),
              }));
}

}  // namespace
}  // namespace varkle::collectors::contracts
