/*
 * Test helpers: rule makes a policy rule that carries only an id, and model_of builds a source
 * model for that rule from in-memory files; observation_lines is re-exported for comparing
 * collector output.
 */
#pragma once
// Builds a source model from sources for the structural collectors' tests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collectors/model/source_model.hpp"
#include "support/observation_lines.hpp"

namespace varkle::collectors::structural::testing_support {

inline policy::Rule rule(std::string id) {
    policy::Rule made;
    made.id = std::move(id);
    return made;
}

inline model::SourceModel model_of(const std::string& rule_id, const input::FileMap& files) {
    input::Input input;
    input.files = files;
    auto built = model::source_model(rule(rule_id), input);
    // A failed build records a nonfatal failure with its error and yields an empty SourceModel, so
    // the test goes on and also fails on its expectations.
    EXPECT_TRUE(built.ok()) << built.error();
    return built.ok() ? std::move(*built) : model::SourceModel{};
}

using testing::observation_lines;

}  // namespace varkle::collectors::structural::testing_support
