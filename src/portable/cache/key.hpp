#pragma once
// Where one file's analysis is stored and how it is checked: the key names the file's analysis under the
// build, the language, the path, the rule needs and the exact source; the payload digest ties the stored
// analysis text to that key.

#include <cstddef>
#include <string>
#include <string_view>

#include "policy/registry.hpp"
#include "portable/rule_needs.hpp"

namespace varkle::portable::cache {

// 64 lowercase hexadecimal characters.
std::string fact_cache_key(std::string_view path, std::string_view source, const policy::Registry& registry,
                           const RuleNeeds& needs);

// The digest of the analysis text as stored under the key.
std::string analysis_digest(std::string_view key, std::string_view analysis);

// "portable-facts-v1/<first two characters of the key>/<key>.json", below the cache root.
std::string fact_cache_relative_path(std::string_view key);

// The largest entry stored for a source of this size; larger entries are neither written nor read, so a
// planted or runaway file cannot exhaust memory.
std::size_t maximum_entry_bytes(std::size_t source_bytes);

}  // namespace varkle::portable::cache
