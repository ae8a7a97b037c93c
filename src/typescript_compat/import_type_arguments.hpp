#pragma once
// The pinned TypeScript and TSX grammars refuse a generic call whose type argument is `typeof import` of a
// string literal (`importOriginal<typeof import('m')>()`), which TypeScript accepts. These helpers find such
// type arguments and build a copy of the text in which each becomes the same-length argument `<T   >`, so that
// every byte offset and line break stays that of the original text.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varkle::typescript_compat {

struct ByteRange {
    std::size_t start = 0;  // the "<"
    std::size_t end = 0;    // one past the ">"

    friend bool operator==(const ByteRange&, const ByteRange&) = default;
};

// The type arguments to replace, in text order: matches of the pattern that are followed, after optional
// Unicode white space, by the "(" of a call.
std::vector<ByteRange> import_type_argument_ranges(std::string_view text);

// The text with every range blanked to "<T ... >" (line breaks kept), or nothing when there is no range.
std::optional<std::string> compatibility_source(std::string_view text);

}  // namespace varkle::typescript_compat
