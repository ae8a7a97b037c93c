#pragma once
// Library workarounds in a file's code-only text: a member assigned on an object's prototype, setattr on a
// plain or dotted name, or an attribute assigned two levels deep (module.Class.method = ...). A match that ends
// in "=" counts only when no second "=" follows it (a.b.c == d compares).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "sys/result.hpp"

namespace varkle::collectors::contracts {

struct Workarounds {
    std::uint64_t count = 0;
    std::optional<std::size_t> first;  // byte offset of the first counted match
};

// Counts over the successive non-overlapping matches, left to right, as one search after another would find
// them. Fails only when a search cannot finish, with the engine's message.
Result<Workarounds> library_workarounds(std::string_view code);

}  // namespace varkle::collectors::contracts
