#pragma once
// The extent of one suppressible declaration in a file.

#include <compare>
#include <cstdint>
#include <utility>

namespace varkle::suppressions {

// From its start up to, not including, its end; (line, column) pairs compare line first. Lines count from
// 1; columns count from 1, in characters in Rust files and in bytes in Python and TypeScript files.
struct DeclarationSpan {
    std::uint64_t start_line = 0;
    std::uint64_t start_column = 0;
    std::uint64_t end_line = 0;  // the position just after the last character
    std::uint64_t end_column = 0;
    // Where the decorators that open the declaration's node begin (a TypeScript class), before the start that
    // a directive resolves to: the declaration's own findings lie there. Both zero when none open it.
    std::uint64_t decorators_line = 0;
    std::uint64_t decorators_column = 0;

    friend bool operator==(const DeclarationSpan&, const DeclarationSpan&) = default;

    // The first position it covers: its decorators, else its start.
    std::pair<std::uint64_t, std::uint64_t> covered_from() const;

    // The position lies at or after the first position covered and before the end.
    bool contains(std::uint64_t line, std::uint64_t column) const;
};

}  // namespace varkle::suppressions
