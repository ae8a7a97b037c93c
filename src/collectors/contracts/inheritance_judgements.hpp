#pragma once
// The two judgements the inheritance collectors make about text: whether a method body only rejects the call,
// and which role a class plays beside its base.

#include <optional>
#include <string>
#include <string_view>

namespace varkle::collectors::contracts {

// True when the code-only body, compacted, is "pass" or "return NotImplemented", or starts with
// "raise NotImplemented" or "throw new Error". An ellipsis or empty body rejects nothing.
bool rejection_stub(std::string_view body);

// What a child's name adds to its base's name (a trailing "Base" of the base aside), trimmed of "_" and in
// ASCII lower case: "CircleShape" under "ShapeBase" is "circle". Nothing when the names do not line up.
std::optional<std::string> hierarchy_role(std::string_view child, std::string_view base);

}  // namespace varkle::collectors::contracts
