#pragma once
// What the fuzz targets share: the input as text, the built-in packs, and a source input whose first line names
// the file extension it is read as ("py\nimport os\n"), so that one target covers every language it serves and
// its seeds stay readable.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "policy/language.hpp"
#include "policy/registry.hpp"
#include "text/utf8.hpp"

namespace varkle::fuzz {

inline std::string_view text_of(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A broken promise of the code under test: reported as a crash, so that libFuzzer keeps the input.
inline void require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

// Every built-in pack, read once.
inline const std::vector<policy::Registry>& registries() {
    static const std::vector<policy::Registry> all = [] {
        std::vector<policy::Registry> packs;
        for (const char* pack : {"rust-v1", "python-v1", "typescript-v1"}) {
            auto registry = policy::registry(pack);
            require(registry.ok(), "a built-in pack does not read");
            packs.push_back(std::move(*registry));
        }
        return packs;
    }();
    return all;
}

inline const policy::Registry& pack(policy::Language language) {
    for (const policy::Registry& registry : registries())
        if (registry.language == language) return registry;
    std::abort();
}

struct SourceInput {
    std::string path;  // "src/fuzz." and the extension
    std::string_view text;
    const policy::Registry* registry;  // the pack of the extension's language
    const policy::SourceExtension* extension;
};

// The input as a source file, or none when its first line names no source extension of any pack. Like a
// capture, which refuses a file that is not UTF-8 before any reader sees it, it takes valid UTF-8 only.
inline std::optional<SourceInput> source_input(std::string_view data) {
    const auto line_end = data.find('\n');
    if (line_end == std::string_view::npos || !text::valid_utf8(data)) return std::nullopt;
    std::string path = "src/fuzz." + std::string(data.substr(0, line_end));
    for (const policy::Registry& registry : registries()) {
        if (const auto* extension = policy::source_extension(registry.language, path))
            return SourceInput{std::move(path), data.substr(line_end + 1), &registry, extension};
    }
    return std::nullopt;
}

}  // namespace varkle::fuzz
