#pragma once
// Overwriting non-code bytes with spaces while keeping every line feed, so offsets and lines stay valid.

#include <cstddef>
#include <string>

#include "sys/internal_error.hpp"
#include "text/utf8.hpp"

namespace varkle::collectors::syntax {

// Every byte of [start, end) except a line feed becomes a space.
inline void mask(std::string& buffer, std::size_t start, std::size_t end) {
    for (std::size_t i = start; i < end && i < buffer.size(); ++i)
        if (buffer[i] != '\n') buffer[i] = ' ';
}

// Masked ranges start and end on token or node boundaries, so valid UTF-8 stays valid; anything else is a
// defect of the masking.
inline std::string checked_utf8(std::string buffer) {
    if (!text::valid_utf8(buffer)) internal_error("masking preserves UTF-8 validity");
    return buffer;
}

}  // namespace varkle::collectors::syntax
