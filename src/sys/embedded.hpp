#pragma once
// Files built into the program byte for byte (rule packs, catalogs, schemas, documents and the sources
// that the implementation digest covers). Paths are relative to the source tree, with "/" separators.

#include <optional>
#include <string_view>
#include <vector>

namespace varkle::embedded {

struct Entry {
    std::string_view path;
    std::string_view bytes;
};

// Every embedded file, in ascending path order.
const std::vector<Entry>& all();

// The bytes of one embedded file, or nothing when the path is not embedded.
std::optional<std::string_view> file(std::string_view path);

}  // namespace varkle::embedded
