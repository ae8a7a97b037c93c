#pragma once
// Which paths a capture takes: exclusions, source files of a language, runtime manifests.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "policy/language.hpp"

namespace varkle::input {

// True when any "/"-separated component of the relative path equals one of the excluded names.
bool excluded(std::string_view relative_path, const std::vector<std::string>& exclude_directories);

// True when the file name's extension is one of the language's source extensions.
bool source_file(std::string_view path, policy::Language language);

struct RuntimeManifestType {
    const char* implementation_type;
    const char* runtime_type;
};

// The types of a runtime manifest, by the exact last component of the path; absent for any other name.
std::optional<RuntimeManifestType> runtime_manifest(std::string_view path);

// The last "/"-separated component.
std::string_view file_name(std::string_view path);

}  // namespace varkle::input
