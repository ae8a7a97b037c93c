/*
 * Checks the similarity fingerprint stages on small hand-traced token lists and on seeded random
 * ones. Texts are first numbered by byte order. fingerprints then counts each list's windows of
 * four ids into runs sorted by window, with the window count as size, whatever the minimum.
 * feature_ids numbers each (window, occurrence) feature of the lists at least the minimum long, in
 * sorted feature order, with frequency the number of such lists holding it. ordered_features gives
 * each qualifying list its feature ids sorted by rising frequency, then id, or only a leading part
 * when a similarity is given, and random cases are checked against map-based recounts on one and
 * eight threads.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "parallel/ordered_map.hpp"
#include "similarity/features.hpp"
#include "similarity/fingerprints.hpp"
#include "similarity/shingle_key.hpp"
#include "similarity/support.hpp"
#include "similarity/threshold.hpp"
#include "support/similarity_features.hpp"

namespace varkle::similarity {
namespace {

// `count` lists of fewer than `longest` ids drawn from `alphabet` ids, the same for the same seed.
std::vector<TokenIds> random_lists(unsigned seed, std::size_t count, std::uint32_t longest, std::uint32_t alphabet) {
    // std::mt19937 produces a sequence fixed by the standard, so a seed gives the same lists on
    // every platform; lengths run from 0 to longest - 1 and ids from 0 to alphabet - 1.
    std::mt19937 random(seed);
    std::vector<TokenIds> lists(count);
    for (auto& list : lists) {
        list.resize(random() % longest);
        for (auto& id : list) id = static_cast<std::uint32_t>(random() % alphabet);
    }
    return lists;
}

using testing::lists;
using testing::tokens;
using Ids = std::vector<std::uint64_t>;

// Lists the features by id from 0 up, so comparing the result checks that ids follow sorted
// feature order.
std::vector<OccurrenceFeature> all_features(const FeatureIds& ids) {
    std::vector<OccurrenceFeature> result;
    for (std::uint64_t id = 0; id < ids.feature_count(); ++id) result.push_back(ids.feature(id));
    return result;
}

TEST(SimilarityFingerprints, ThreeListsOfLetters) {
    // Ranked by bytes, a, b, c and d take ids 0 to 3, so the lists become 0 1 0 1 0 1, 0 1 0 1 3
    // and 3 2 0.
    const auto input = numbered_lists(lists({"a b a b a b", "a b a b d", "d c a"}));

    EXPECT_EQ(testing::ranked_texts(lists({"a b a b a b", "a b a b d", "d c a"})),
              (std::vector<std::string>{"a", "b", "c", "d"}));

    const auto prints = fingerprints(input);
    ASSERT_EQ(prints.size(), 3u);
    // Six ids give three windows, 0101 twice and 1010 once; the five-id list gives 0101 and 1013,
    // and the three-id list has no window, so its size is 0.
    EXPECT_EQ(prints[0], (Fingerprint{{{{0, 1, 0, 1}, 2}, {{1, 0, 1, 0}, 1}}, 3}));
    EXPECT_EQ(prints[1], (Fingerprint{{{{0, 1, 0, 1}, 1}, {{1, 0, 1, 3}, 1}}, 2}));
    EXPECT_EQ(prints[2], (Fingerprint{{}, 0}));

    // With minimum 4 all three lists qualify, but the last adds nothing. (0101,0) is held by two
    // lists, so its frequency is 2; (0101,1), the first list's second 0101, and the other two
    // features are held by one list each.
    const auto ids = feature_ids(input, 4);
    EXPECT_EQ(all_features(ids), (std::vector<OccurrenceFeature>{
                                     {{0, 1, 0, 1}, 0}, {{0, 1, 0, 1}, 1}, {{1, 0, 1, 0}, 0}, {{1, 0, 1, 3}, 0}}));
    EXPECT_EQ(ids.frequencies, (Ids{2, 1, 1, 1}));
    // A lookup gives nullopt for an occurrence that no list reached (0101 appears at most twice in
    // one list) and for a window that no list holds.
    EXPECT_EQ(ids.id({{0, 1, 0, 1}, 1}), 1u);
    EXPECT_EQ(ids.id({{0, 1, 0, 1}, 2}), std::nullopt);
    EXPECT_EQ(ids.id({{2, 2, 2, 2}, 0}), std::nullopt);

    const auto ordered = ordered_features(input, 4);
    // The first list holds ids 0, 2 and 1. Sorted by frequency, then id, that gives 1 and 2
    // (frequency 1) before 0 (frequency 2). The second list holds 0 and 3 and becomes 3, 0.
    EXPECT_EQ(ordered.records, (std::vector<Ids>{{1, 2, 0}, {3, 0}, {}}));
    EXPECT_EQ(ordered.feature_count, 4u);
}

TEST(SimilarityFingerprints, HigherMinimumLeavesOnlyTheLongestList) {
    const auto input = numbered_lists(lists({"a b a b a b", "a b a b d", "d c a"}));
    const auto prints = fingerprints(input);
    // Minimum 6 leaves only the six-id list, so its three features are numbered alone, each with
    // frequency 1, and its record keeps plain id order.
    const auto ids = feature_ids(input, 6);
    EXPECT_EQ(all_features(ids),
              (std::vector<OccurrenceFeature>{{{0, 1, 0, 1}, 0}, {{0, 1, 0, 1}, 1}, {{1, 0, 1, 0}, 0}}));
    EXPECT_EQ(ids.frequencies, (Ids{1, 1, 1}));
    const auto ordered = ordered_features(input, 6);
    EXPECT_EQ(ordered.records, (std::vector<Ids>{{0, 1, 2}, {}, {}}));
    EXPECT_EQ(ordered.feature_count, 3u);
    // The fingerprints themselves never depend on the minimum.
    EXPECT_EQ(prints[1].size, 2u);
}

TEST(SimilarityFingerprints, RepeatedShinglesBecomeOccurrences) {
    const auto input = numbered_lists(lists({"a a a a a a", "a a a a b"}));
    const auto prints = fingerprints(input);
    // Three windows of one shingle make one run of count 3; as features they are occurrences 0, 1
    // and 2, and only occurrence 0 is shared with the second list.
    EXPECT_EQ(prints[0], (Fingerprint{{{{0, 0, 0, 0}, 3}}, 3}));
    EXPECT_EQ(prints[1], (Fingerprint{{{{0, 0, 0, 0}, 1}, {{0, 0, 0, 1}, 1}}, 2}));
    const auto ids = feature_ids(input, 4);
    EXPECT_EQ(all_features(ids), (std::vector<OccurrenceFeature>{
                                     {{0, 0, 0, 0}, 0}, {{0, 0, 0, 0}, 1}, {{0, 0, 0, 0}, 2}, {{0, 0, 0, 1}, 0}}));
    EXPECT_EQ(ids.frequencies, (Ids{2, 1, 1, 1}));
    EXPECT_EQ(ordered_features(input, 4).records, (std::vector<Ids>{{1, 2, 0}, {3, 0}}));
}

TEST(SimilarityFingerprints, FrequenciesFallWithTheOccurrenceNumber) {
    // Counts 3, 1 and 2 of one shingle: (s,0) in all three lists, (s,1) in two, (s,2) in one.
    const auto input = numbered_lists(lists({"x x x x x x", "x x x x", "x x x x x"}));
    const auto prints = fingerprints(input);
    const auto ids = feature_ids(input, 4);
    EXPECT_EQ(ids.frequencies, (Ids{3, 2, 1}));
    // The first list's ids 0, 1 and 2 have frequencies 3, 2 and 1, so sorting by rising frequency
    // reverses them to 2, 1, 0.
    EXPECT_EQ(ordered_features(input, 4).records, (std::vector<Ids>{{2, 1, 0}, {0}, {1, 0}}));
}

TEST(SimilarityFingerprints, ShortAndEmptyLists) {
    EXPECT_TRUE(fingerprints(std::vector<TokenIds>{}).empty());
    const auto none = ordered_features(std::vector<TokenIds>{}, 4);
    EXPECT_TRUE(none.records.empty());
    EXPECT_EQ(none.feature_count, 0u);

    // Empty, exactly four tokens, three tokens (whose texts still take ids and shift the others).
    const auto input = numbered_lists(lists({"", "m n o p", "a b c"}));
    EXPECT_EQ(testing::ranked_texts(lists({"", "m n o p", "a b c"})),
              (std::vector<std::string>{"a", "b", "c", "m", "n", "o", "p"}));
    const auto prints = fingerprints(input);
    EXPECT_EQ(prints[0], (Fingerprint{{}, 0}));
    // The four-id list has a single window, 3 4 5 6, because the three-token list's texts took ids
    // 0 to 2.
    EXPECT_EQ(prints[1], (Fingerprint{{{{3, 4, 5, 6}, 1}}, 1}));
    EXPECT_EQ(prints[2], (Fingerprint{{}, 0}));
    const auto ordered = ordered_features(input, 4);
    EXPECT_EQ(ordered.records, (std::vector<Ids>{{}, {0}, {}}));
    EXPECT_EQ(ordered.feature_count, 1u);
}

TEST(SimilarityFingerprints, QualifyingOnlyByTheMinimum) {
    const auto input = numbered_lists(lists({"a b c", "a b c d e", "a b c d"}));
    const auto prints = fingerprints(input);
    // Minimum 2: the three-token list qualifies but has no window, so it adds nothing.
    const auto low = ordered_features(input, 2);
    // The five-id list has windows 0123 and 1234, and the four-id list has 0123. 0123 takes id 0
    // with frequency 2, and 1234 takes id 1 with frequency 1, so the five-id list reads 1, 0.
    EXPECT_EQ(low.records, (std::vector<Ids>{{}, {1, 0}, {0}}));
    EXPECT_EQ(feature_ids(input, 2).frequencies, (Ids{2, 1}));
    // Minimum 5: the four-token list is one short, keeps its fingerprint and adds to no frequency.
    const auto high = ordered_features(input, 5);
    // Only the five-id list qualifies; its two features tie at frequency 1 and stay in id order.
    EXPECT_EQ(high.records, (std::vector<Ids>{{}, {0, 1}, {}}));
    EXPECT_EQ(feature_ids(input, 5).frequencies, (Ids{1, 1}));
    EXPECT_EQ(prints[2].size, 1u);
}

TEST(SimilarityFingerprints, TextsCompareAsBytes) {
    const TokenList list = {"ab", "a", "B", "b", "A", "a"};
    // Byte order puts upper case first and a prefix before its extensions: A 0, B 1, a 2, ab 3, b
    // 4. The repeated a keeps id 2.
    EXPECT_EQ(testing::ranked_texts({list}), (std::vector<std::string>{"A", "B", "a", "ab", "b"}));
    EXPECT_EQ(numbered_lists(std::vector<TokenList>{list}), (std::vector<TokenIds>{{3, 2, 1, 4, 0, 2}}));
}

// Codes of a text table number like their texts: two codes of one text share an id, unused codes take none.
TEST(SimilarityFingerprints, CodeListsRankLikeTheirTexts) {
    // Codes 2 and 4 both spell a, and code 1 is erased from every list below, so its text must
    // take no id.
    const std::vector<std::string_view> texts = {"b", "unused", "a", "ab", "a", "B", "zz"};
    std::vector<TokenIds> codes = random_lists(3, 700, 12, 7);
    std::vector<TokenList> spelled;
    std::vector<std::span<const std::uint32_t>> views;
    for (TokenIds& list : codes) {
        std::erase(list, 1u);
        // Each span is taken after the erase, and the vectors are not changed again, so the views
        // stay valid for the rest of the test.
        views.emplace_back(list);
        spelled.emplace_back();
        for (std::uint32_t code : list) spelled.back().emplace_back(texts[code]);
    }
    for (std::size_t threads : {1u, 8u}) {
        parallel::set_thread_limit(threads);
        // Built under one thread and then eight, with the limit set back to 0 before the checks;
        // both builds must number like numbered_lists on the spelled texts.
        const CodedLists coded(views, ranked_ids(views, texts));
        parallel::set_thread_limit(0);
        std::vector<TokenIds> ranked;
        std::vector<std::uint32_t> buffer;
        for (std::size_t list = 0; list < coded.size(); ++list) {
            const std::span<const std::uint32_t> ids = coded.ids(list, buffer);
            ranked.emplace_back(ids.begin(), ids.end());
        }
        EXPECT_EQ(ranked, numbered_lists(spelled)) << threads << " threads";
    }
}

TEST(SimilarityFingerprints, IdenticalListsAndReorderedInput) {
    const auto input = numbered_lists(lists({"p q r s p q r s t", "u v w x y", "p q r s p q r s t", "q r s t u v"}));
    const auto prints = fingerprints(input);
    const auto ordered = ordered_features(input, 4);
    EXPECT_EQ(prints[0], prints[2]);
    EXPECT_EQ(ordered.records[0], ordered.records[2]);

    // Reversing the input must reverse both outputs and keep the feature count, so the numbering
    // does not depend on list order.
    const std::vector<TokenIds> reversed(input.rbegin(), input.rend());
    const auto reversed_prints = fingerprints(reversed);
    const auto reversed_ordered = ordered_features(reversed, 4);
    EXPECT_EQ(reversed_ordered.feature_count, ordered.feature_count);
    for (std::size_t i = 0; i < input.size(); ++i) {
        EXPECT_EQ(reversed_prints[input.size() - 1 - i], prints[i]);
        EXPECT_EQ(reversed_ordered.records[input.size() - 1 - i], ordered.records[i]);
    }
}

// Enough lists over a small alphabet that the numbering is split into many chunks of lists, with shingles repeated
// within lists and across chunks; compared with features spelled out one by one.
TEST(SimilarityFingerprints, ManyListsNumberedLikeOneMergeOnAnyThreadCount) {
    const std::vector<TokenIds> input = random_lists(7, 3000, 160, 3);
    // 3000 lists of 0 to 159 ids over three ids repeat windows heavily, and minimum 10 keeps the
    // shorter lists out of the numbering.
    const std::uint64_t minimum = 10;
    std::map<OccurrenceFeature, std::uint64_t> holders;
    for (const auto& list : input) {
        if (list.size() < minimum || list.size() < SHINGLE_WIDTH) continue;
        std::map<Shingle, std::uint64_t> counts;
        for (std::size_t p = 0; p + SHINGLE_WIDTH <= list.size(); ++p) {
            const Shingle shingle{list[p], list[p + 1], list[p + 2], list[p + 3]};
            // counts[shingle]++ numbers the repeats of a window within one list, so each feature
            // is counted at most once per list. holders thus ends with the number of lists holding
            // each feature, iterated in feature order, which is the order ids are expected to
            // follow.
            ++holders[{shingle, counts[shingle]++}];
        }
    }
    std::vector<OccurrenceFeature> expected_features;
    Ids expected_frequencies;
    for (const auto& [feature, count] : holders) {
        expected_features.push_back(feature);
        expected_frequencies.push_back(count);
    }

    for (std::size_t threads : {1u, 8u}) {
        parallel::set_thread_limit(threads);
        const auto prints = fingerprints(input);
        const auto ids = feature_ids(input, minimum);
        const auto ordered = ordered_features(input, minimum);
        parallel::set_thread_limit(0);
        EXPECT_EQ(all_features(ids), expected_features);
        EXPECT_EQ(ids.frequencies, expected_frequencies);
        ASSERT_EQ(ordered.records.size(), input.size());
        for (std::size_t index = 0; index < input.size(); ++index) {
            const auto& list = input[index];
            Ids expected;
            // A list below the minimum must have an empty record.
            if (list.size() >= minimum) {
                std::map<Shingle, std::uint64_t> counts;
                for (std::size_t p = 0; p + SHINGLE_WIDTH <= list.size(); ++p) {
                    const Shingle shingle{list[p], list[p + 1], list[p + 2], list[p + 3]};
                    expected.push_back(*ids.id({shingle, counts[shingle]++}));
                }
                // Ties in frequency are broken by id, which is the order ordered_features is
                // expected to give.
                std::sort(expected.begin(), expected.end(), [&](std::uint64_t a, std::uint64_t b) {
                    return std::pair(expected_frequencies[a], a) < std::pair(expected_frequencies[b], b);
                });
            }
            ASSERT_EQ(ordered.records[index], expected) << index << " on " << threads << " threads";
        }
    }
}

// Ids of every width a window key packs (up to 8, then 16 and 32 bits an id), each list against runs counted by a
// map; long lists of short ids sort by bytes, skipping those all windows share (one id throughout: every byte).
TEST(SimilarityFingerprints, RunsAgreeWhateverTheWidthOfTheIds) {
    const std::uint32_t top = ~std::uint32_t{0};
    // Alternating pairs make windows repeat: the first list has (3,255,3,255) twice among its 8 -
    // 3 = 5 windows. 255, 256, 65535, 65536 and top sit at the edges of each id width, and in the
    // 300 nines every window is the same.
    std::vector<TokenIds> input = {{3, 255, 3, 255, 3, 255, 0, 1},
                                   {256, 1, 256, 1, 256, 1, 255, 2},
                                   {65536, 65535, 65536, 65535, 65536, 65535, 7},
                                   {top, 0, top, 0, top, 0, top - 1, 5, top},
                                   TokenIds(300, 9)};
    std::mt19937 random(5);
    // Four more lists of 700 ids, at indices 5 to 8, drawn from alphabets of 2, 6, 40 and 256.
    for (const std::uint32_t alphabet : {2u, 6u, 40u, 256u}) {
        input.emplace_back(700);
        for (auto& id : input.back()) id = static_cast<std::uint32_t>(random() % alphabet);
    }
    input[6].front() = 200;  // a first byte of its own in one window only
    const auto prints = fingerprints(input);
    for (std::size_t index = 0; index < input.size(); ++index) {
        std::map<Shingle, std::uint32_t> counts;
        for (std::size_t p = 0; p + SHINGLE_WIDTH <= input[index].size(); ++p) {
            const auto& list = input[index];
            ++counts[{list[p], list[p + 1], list[p + 2], list[p + 3]}];
        }
        // The expected runs come out of the map in window order with their counts, and the size is
        // the window count, the list length minus three.
        Fingerprint expected;
        for (const auto& [shingle, count] : counts) expected.runs.push_back({shingle, count});
        expected.size = input[index].size() - (SHINGLE_WIDTH - 1);
        EXPECT_EQ(prints[index], expected) << index;
    }
}

// A join reads only the leading features of each record: those kept are exactly the start of the whole order.
TEST(SimilarityFingerprints, JoinedFeaturesAreTheLeadingOnes) {
    const std::vector<TokenIds> input = random_lists(11, 400, 120, 4);
    const auto prints = fingerprints(input);
    const auto whole = ordered_features(input, 10);
    // Each full record's length must equal its size. The record joined at each similarity must be
    // the full record's first joined_prefix_length(size, similarity) ids, and the feature count
    // and sizes must not change.
    for (std::uint64_t similarity : {1u, 5000u, 8200u, 10000u}) {
        const auto joined = ordered_features(input, 10, similarity);
        EXPECT_EQ(joined.feature_count, whole.feature_count);
        EXPECT_EQ(joined.sizes, whole.sizes);
        for (std::size_t index = 0; index < input.size(); ++index) {
            const auto& all = whole.records[index];
            EXPECT_EQ(all.size(), whole.sizes[index]);
            const auto kept = static_cast<std::ptrdiff_t>(joined_prefix_length(all.size(), similarity));
            EXPECT_EQ(joined.records[index], Ids(all.begin(), all.begin() + kept)) << index << " at " << similarity;
        }
    }
}

TEST(SimilarityFingerprints, PackedShinglesSortLikeTheirIds) {
    const std::uint32_t top = ~std::uint32_t{0};
    // These are in ascending order of ids, with 0 and top tried at each position, so each packed
    // key must sort after its predecessor and unpack back to the same ids.
    const std::vector<Shingle> ascending = {
        {0, 0, 0, 0}, {0, 0, 0, top}, {0, 0, 1, 0}, {0, top, top, top}, {1, 0, 0, 0}, {top, 0, 0, 0}, {top, top, top, top}};
    for (std::size_t i = 0; i < ascending.size(); ++i) {
        EXPECT_EQ(unpack(pack(ascending[i])), ascending[i]);
        if (i > 0) {
            EXPECT_LT(pack(ascending[i - 1]), pack(ascending[i]));
        }
    }
}

}  // namespace
}  // namespace varkle::similarity
