#pragma once
// Which file a `mod` declaration names. The reference pass and the module walk both use these rules, so they
// always agree. There is no build description and `cfg` is not evaluated: every `mod name;` must lead to exactly
// one captured file, and a path attribute must be one relative literal that stays inside the corpus.
//
// Paths are corpus-relative with "/" between components; the empty path is the top of the corpus.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rust/printer.hpp"
#include "rust/syntax.hpp"
#include "input/input.hpp"
#include "sys/result.hpp"

namespace varkle::scan {

// The path without its last component ("" for a single component).
std::string directory(std::string_view path);
// Two paths joined with one "/"; an empty first path gives the second alone.
std::string join(std::string_view first, std::string_view second);

// Where `mod name;` items at the top of the file at `path` look for their files: the file's directory for
// "lib.rs", "main.rs" and "mod.rs", else the directory followed by the file name without its extension.
std::string file_base(std::string_view path);

// Normalises "." and ".." components and refuses paths that leave the corpus.
Result<std::string> clean_path(std::string_view path);

// Whether an identifier `path` occurs among the trees, at any depth.
bool mentions_path(const std::vector<rust::TokenTree>& trees);
// `#[cfg_attr(..., path ...)]`: a module path that depends on a condition.
bool conditional_path_attribute(const rust::File& file, const rust::Node& attribute);
// The value of a `#[path = "..."]` attribute; `found` is the value of an earlier one on the same item.
Result<std::string> authored_path_attribute(const rust::File& file, const rust::Node& attribute,
                                            const std::optional<std::string>& found);
// The value of the item's path attribute, if any.
Result<std::optional<std::string>> path_attribute(const rust::File& file, const rust::Node& item);

// The base of the items of an inline `mod name { ... }`.
Result<std::string> inline_base(const rust::File& file, const rust::Node& item, std::string_view base,
                                std::string_view attribute_base);
// The corpus path of the captured file that a `mod name;` names.
Result<std::string> module_file(const rust::File& file, const rust::Node& item, std::string_view base,
                                std::string_view attribute_base, const input::FileMap& files);

}  // namespace varkle::scan
