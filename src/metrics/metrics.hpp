#pragma once
// Opt-in process-wide counters of one check run, written once as a small JSON snapshot.
// Switched on only by VARKLE_METRICS_FILE; without it nothing is counted and nothing is written.

#include <cstdint>
#include <optional>
#include <string>

#include "sys/result.hpp"

namespace varkle::metrics {

enum class Counter : std::size_t {
    Files,
    SyntaxNodes,
    SyntaxTokens,
    Functions,
    NormalizedTokens,
    EligibleFingerprints,
    ExpandedFeatures,
    PrefixLookups,
    PostingEntriesVisited,
    UniqueCandidates,
    ExactComparisons,
    FeatureComparisons,
    RejectedByLength,
    RejectedByPosition,
    RejectedByEarlyVerification,
    MatchingPairs,
    FactCacheHits,
    FactCacheMisses,
};

inline constexpr std::size_t COUNTER_COUNT = 18;

// The snapshot key of a counter.
const char* key(Counter counter);

bool enabled();
// Where the snapshot goes: VARKLE_METRICS_FILE as read at the first use of metrics; none when they are off.
const std::optional<std::string>& file();
void reset();
void add(Counter counter, std::uint64_t count);
std::uint64_t get(Counter counter);
Result<void> write(std::uint64_t json_bytes);

// The snapshot text for the given JSON byte count and peak resident bytes (no final line feed).
std::string snapshot_text(std::uint64_t json_bytes, std::uint64_t peak_resident_bytes);

std::uint64_t peak_resident_bytes();

}  // namespace varkle::metrics
