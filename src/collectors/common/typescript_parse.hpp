#pragma once
// The TypeScript compatibility parse as the collectors use it: one parse, and one retry with every
// `<typeof import('m')>` type argument of a call blanked when the first tree has errors.
//
// Local stand-in for the shared compatibility module that the portable scan uses; at merge these two
// functions forward to it (same behaviour, same messages) and the local bodies go.

#include <cstddef>
#include <string_view>
#include <vector>

#include "sys/result.hpp"
#include "treesitter/parser.hpp"

namespace varkle::collectors::common {

struct ByteRange {
    std::size_t start = 0;  // the "<"
    std::size_t end = 0;    // one past the ">"
    friend bool operator==(const ByteRange&, const ByteRange&) = default;
};

// The `<typeof import("m")>` type arguments that a call's "(" follows, in text order, never overlapping.
std::vector<ByteRange> import_type_argument_ranges(std::string_view text);

// `parser` has the TypeScript or TSX grammar set. Fails with "parser cancelled for {path}".
Result<treesitter::Tree> parse_typescript(treesitter::Parser& parser, std::string_view text, std::string_view path);

}  // namespace varkle::collectors::common
