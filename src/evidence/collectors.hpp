#pragma once
// What evidence application needs of the built-in collectors: run one rule's collector and hand over its
// observations one by one, or say why it could not.

#include <functional>
#include <vector>

#include "evidence/bundle.hpp"
#include "policy/registry.hpp"
#include "sys/result.hpp"

namespace varkle::evidence {

using Emit = std::function<void(Observation)>;

class Collectors {
public:
    virtual ~Collectors() = default;
    // Calls `emit` once per observation, in the collector's order. A message makes a rule error.
    virtual Result<void> collect_with(const policy::Rule& rule, const Emit& emit) = 0;
    // Called once, before any `collect_with`, with the rules it will be asked for in that order: an implementation
    // may begin on them ahead, on other threads, as long as what each hands over is the same.
    virtual void expect(const std::vector<const policy::Rule*>& rules) { (void)rules; }
};

}  // namespace varkle::evidence
