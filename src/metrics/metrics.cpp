/*
 * Keeps counters shared by the whole process, which code adds to during a scan; they are active
 * only when VARKLE_METRICS_FILE is set. The counters are relaxed atomics, so threads may add to
 * them at the same time. write puts one JSON snapshot in that file, and a second write fails
 * unless reset has cleared the counters and the written flag in between.
 */
#include "metrics/metrics.hpp"

#include <sys/resource.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <limits>
#include <optional>

#include "sys/files.hpp"

namespace varkle::metrics {
namespace {

// Indexed by the Counter value, so the order of these names must follow the Counter enumeration.
constexpr std::array<const char*, COUNTER_COUNT> KEYS = {
    "files",
    "syntax_nodes",
    "syntax_tokens",
    "functions",
    "normalized_tokens",
    "eligible_fingerprints",
    "expanded_features",
    "prefix_lookups",
    "posting_entries_visited",
    "unique_candidates",
    "exact_comparisons_charged",
    "feature_comparisons",
    "candidates_rejected_by_length",
    "candidates_rejected_by_position",
    "candidates_rejected_by_early_verification",
    "matching_pairs",
    "fact_cache_hits",
    "fact_cache_misses",
};

std::array<std::atomic<std::uint64_t>, COUNTER_COUNT> COUNTERS{};
std::atomic<bool> METRICS_WRITTEN{false};

}  // namespace

const std::optional<std::string>& file() {
    // Read on the first call only; later changes to the environment are not seen.
    static const std::optional<std::string> path = []() -> std::optional<std::string> {
        const char* value = std::getenv("VARKLE_METRICS_FILE");
        if (value == nullptr) return std::nullopt;
        return std::string(value);
    }();
    return path;
}

const char* key(Counter counter) { return KEYS[static_cast<std::size_t>(counter)]; }

bool enabled() { return file().has_value(); }

void reset() {
    if (!enabled()) return;
    METRICS_WRITTEN.store(false, std::memory_order_relaxed);
    for (auto& counter : COUNTERS) counter.store(0, std::memory_order_relaxed);
}

void add(Counter counter, std::uint64_t count) {
    // When disabled, an add costs only this test, and every counter stays zero.
    if (!enabled()) return;
    COUNTERS[static_cast<std::size_t>(counter)].fetch_add(count, std::memory_order_relaxed);
}

std::uint64_t get(Counter counter) {
    return COUNTERS[static_cast<std::size_t>(counter)].load(std::memory_order_relaxed);
}

std::uint64_t peak_resident_bytes() {
    struct rusage usage {};
    if (::getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    if (usage.ru_maxrss <= 0) return 0;
    auto kib = static_cast<std::uint64_t>(usage.ru_maxrss);
    constexpr auto limit = std::numeric_limits<std::uint64_t>::max();
    // ru_maxrss counts KiB on Linux; converting to bytes stops at the uint64 maximum instead of
    // wrapping.
    return kib > limit / 1024 ? limit : kib * 1024;
}

std::string snapshot_text(std::uint64_t json_bytes, std::uint64_t peak_resident) {
    std::string text = "{\n  \"schema_version\": 2,\n";
    for (std::size_t i = 0; i < COUNTER_COUNT; ++i)
        text += std::string("  \"") + KEYS[i] + "\": " + std::to_string(get(static_cast<Counter>(i))) + ",\n";
    text += "  \"json_bytes\": " + std::to_string(json_bytes) + ",\n";
    // For example, json_bytes 1200 gives a line "json_bytes": 1200, and the last field carries no
    // comma so the object stays valid JSON.
    text += "  \"peak_resident_bytes\": " + std::to_string(peak_resident) + "\n}";
    return text;
}

Result<void> write(std::uint64_t json_bytes) {
    const auto& path = file();
    if (!path) return {};
    // exchange tests and sets the flag in one step, so two concurrent callers cannot both write
    // the file.
    if (METRICS_WRITTEN.exchange(true)) return fail("scan metrics may only be written once");
    auto written = sys::write_file(*path, snapshot_text(json_bytes, peak_resident_bytes()));
    if (!written.ok()) return fail("cannot write scan metrics: " + written.error());
    return {};
}

}  // namespace varkle::metrics
