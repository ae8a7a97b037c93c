#pragma once
// The Rust form of the dependency contract, which the module's `dependency_contract` serves Rust rules with.

#include "collectors/source/source.hpp"

namespace varkle::collectors::source {

// Per file, the dotted accesses to a struct's private named field through a receiver named like the struct.
Result<Observations> rust_dependency_contract(const model::SourceModel& model, const input::Input& input);

}  // namespace varkle::collectors::source
