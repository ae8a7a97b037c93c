#pragma once
// Strict JSON reading of the pack text and the ignore-guidance catalog text into their records.
// Failures carry the JSON reader's message alone; callers put their own words in front.

#include <string>
#include <string_view>

#include "policy/registry.hpp"
#include "policy/when_to_ignore.hpp"
#include "sys/result.hpp"

namespace varkle::policy {

// The pack as read: `language` is its stored name, which registry_from_texts turns into the registry's.
struct StoredRegistry {
    Registry registry;
    std::string language;
};

// Every key required, no unknown or repeated key; guidance_catalog is left empty.
Result<StoredRegistry> read_registry(std::string_view text);

Result<GuidanceCatalog> read_guidance_catalog(std::string_view text);

}  // namespace varkle::policy
