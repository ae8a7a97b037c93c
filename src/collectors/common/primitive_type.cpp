/*
 * Decides whether a type text names a primitive of python, typescript or rust by normalizing the
 * text and looking it up in a fixed table for that language.
 */
#include "collectors/common/primitive_type.hpp"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>

#include "text/whitespace.hpp"

namespace varkle::collectors::common {
namespace {

struct Primitives {
    std::string_view language;
    std::initializer_list<std::string_view> names;
};

// Names match exactly and by case: Rust's "String" counts, but "string" under rust does not.
const std::array<Primitives, 3> PRIMITIVES = {{
    {"python", {"str", "int", "float", "bool", "bytes"}},
    {"typescript", {"string", "number", "boolean", "bigint", "symbol"}},
    {"rust",
     {"bool", "char", "str", "String", "i8", "i16", "i32", "i64", "i128", "isize", "u8", "u16", "u32", "u64", "u128",
      "usize", "f32", "f64"}},
}};

}  // namespace

bool primitive_type(std::string_view language, std::string_view type_text) {
    std::string normalized(text::trim_unicode_whitespace(type_text));
    // Only U+0020 goes from inside the text, so "u 8" matches "u8" while a tab inside stays and
    // fails.
    std::erase(normalized, ' ');
    for (const Primitives& row : PRIMITIVES)
        if (row.language == language)
            return std::find(row.names.begin(), row.names.end(), normalized) != row.names.end();
    return false;
}

}  // namespace varkle::collectors::common
