/*
 * Checks the metrics module while counting is off: add() is ignored, get() reads zero, and write()
 * succeeds on each call. Also checks the snapshot text: pretty JSON with schema version 2, every
 * counter in a fixed order, and then the two byte counts passed in.
 */
#include <gtest/gtest.h>

#include "metrics/metrics.hpp"

namespace varkle::metrics {
namespace {

// The unit-test process runs without VARKLE_METRICS_FILE, so counting is off and write is a no-op.
TEST(Metrics, DisabledWithoutTheVariable) {
    ASSERT_FALSE(enabled());
    add(Counter::Files, 5);
    EXPECT_EQ(get(Counter::Files), 0u);
    EXPECT_TRUE(write(10).ok());
    // A second write in the same process succeeds just as the first did.
    EXPECT_TRUE(write(10).ok());
}

TEST(Metrics, SnapshotTextLayout) {
    const std::string expected =
        "{\n"
        "  \"schema_version\": 2,\n"
        "  \"files\": 0,\n"
        "  \"syntax_nodes\": 0,\n"
        "  \"syntax_tokens\": 0,\n"
        "  \"functions\": 0,\n"
        "  \"normalized_tokens\": 0,\n"
        "  \"eligible_fingerprints\": 0,\n"
        "  \"expanded_features\": 0,\n"
        "  \"prefix_lookups\": 0,\n"
        "  \"posting_entries_visited\": 0,\n"
        "  \"unique_candidates\": 0,\n"
        "  \"exact_comparisons_charged\": 0,\n"
        "  \"feature_comparisons\": 0,\n"
        "  \"candidates_rejected_by_length\": 0,\n"
        "  \"candidates_rejected_by_position\": 0,\n"
        "  \"candidates_rejected_by_early_verification\": 0,\n"
        "  \"matching_pairs\": 0,\n"
        "  \"fact_cache_hits\": 0,\n"
        "  \"fact_cache_misses\": 0,\n"
        "  \"json_bytes\": 1234,\n"
        "  \"peak_resident_bytes\": 4096\n"
        "}";
    // The first argument fills json_bytes and the second fills peak_resident_bytes. Every counter
    // reads zero because counting is off.
    EXPECT_EQ(snapshot_text(1234, 4096), expected);
    EXPECT_GT(peak_resident_bytes(), 0u);
    // The peak resident size is reported as a whole number of kibibytes.
    EXPECT_EQ(peak_resident_bytes() % 1024, 0u);
}

}  // namespace
}  // namespace varkle::metrics
