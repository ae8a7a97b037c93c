#pragma once
// Building test inputs.

#include <cstddef>
#include <string>
#include <string_view>

namespace varkle::testing {

// `piece`, `times` times over: nesting and lengths far past what real input holds.
inline std::string repeat(std::string_view piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

}  // namespace varkle::testing
