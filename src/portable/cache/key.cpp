#include "portable/cache/key.hpp"

#include <cstdint>

#include "input/digest.hpp"
#include "portable/cache/identity.hpp"

namespace varkle::portable::cache {

std::string fact_cache_key(std::string_view path, std::string_view source, const policy::Registry& registry,
                           const RuleNeeds& needs) {
    const auto bytes = needs.cache_bytes();
    const std::string_view need_bytes(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return input::digest({implementation_identity(), policy::language_name(registry.language), path, need_bytes, source});
}

std::string analysis_digest(std::string_view key, std::string_view analysis) {
    return input::digest({"portable-fact-payload-v1", key, analysis});
}

std::string fact_cache_relative_path(std::string_view key) {
    return "portable-facts-v1/" + std::string(key.substr(0, 2)) + "/" + std::string(key) + ".json";
}

std::size_t maximum_entry_bytes(std::size_t source_bytes) {
    // Facts without token lists stay well below this: names, parameter texts and positions of a source that
    // size, escaped, with the path repeated per record.
    constexpr std::size_t base = std::size_t{1} << 20;
    constexpr std::size_t per_source_byte = 64;
    if (source_bytes > (SIZE_MAX - base) / per_source_byte) return SIZE_MAX;
    return base + per_source_byte * source_bytes;
}

}  // namespace varkle::portable::cache
