#pragma once
// The extension that chooses how a captured file is read.

#include <optional>
#include <string_view>

namespace varkle::collectors::syntax {

// The text after the last "." of the path's final component; none when that component has no "." or only a
// leading one (".py" has none, "a/.hidden.py" has "py").
inline std::optional<std::string_view> file_extension(std::string_view path) {
    auto slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    auto point = name.rfind('.');
    if (point == std::string_view::npos || point == 0) return std::nullopt;
    return name.substr(point + 1);
}

}  // namespace varkle::collectors::syntax
