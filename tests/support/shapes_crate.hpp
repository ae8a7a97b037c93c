#pragma once
// The smallest crate on which the Rust pattern rules find something: one enum matched in one method.

#include <string>

#include "support/cli.hpp"

namespace varkle::testing {

// Writes the crate under `prefix` ("" or "tree/") of `dir` and makes that folder a Git work tree.
inline void write_shapes_crate(const TempDir& dir, const std::string& prefix) {
    dir.write(prefix + "Cargo.toml", "[package]\nname = \"fixture\"\n");
    dir.write(prefix + "src/lib.rs", "mod shapes;\n");
    dir.write(prefix + "src/shapes.rs",
              "pub enum Shape { Circle(f64), Square(f64) }\n"
              "impl Shape {\n"
              "pub fn area(&self) -> f64 {\n"
              "match self { Shape::Circle(r) => 3.0 * r * r, Shape::Square(s) => s * s }\n"
              "}\n"
              "}\n");
    init_git_work_tree(prefix.empty() ? dir.path() : dir.path() + "/" + prefix.substr(0, prefix.size() - 1));
}

}  // namespace varkle::testing
