#pragma once
// The extent of one suppressible declaration in a file.

#include <compare>
#include <cstdint>

namespace varkle::suppressions {

// From its start up to, not including, its end; (line, column) pairs compare line first. Lines count from
// 1; columns count from 1, in characters in Rust files and in bytes in Python and TypeScript files.
struct DeclarationSpan {
    std::uint64_t start_line = 0;
    std::uint64_t start_column = 0;
    std::uint64_t end_line = 0;  // the position just after the last character
    std::uint64_t end_column = 0;

    friend bool operator==(const DeclarationSpan&, const DeclarationSpan&) = default;

    // The position lies at or after the start and before the end.
    bool contains(std::uint64_t line, std::uint64_t column) const;
};

}  // namespace varkle::suppressions
