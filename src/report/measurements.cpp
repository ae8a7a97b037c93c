/*
 * Packs measurements into a compact list and reads them back. A PendingMeasurement copies its
 * symbol, its observed value and any evidence that is not constant into one allocation, and hashes
 * all three when it is made. Measurements::push_back then turns it into a Stored record of
 * numbers: the rule's place in rules_, text numbers from the TextStore (using those hashes), and a
 * 32-bit line and column. Positions past 32 bits and relations go to side vectors appended in
 * index order and flagged in kept_apart. operator[] rebuilds a Measurement of views and finds any
 * side entries by binary search.
 */
#include "report/measurements.hpp"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "sys/internal_error.hpp"

namespace varkle::report {

namespace {

// The largest 32-bit value marks a position kept apart, so a real line or column equal to it
// cannot be stored inline either.
constexpr std::uint32_t WIDE = std::numeric_limits<std::uint32_t>::max();

bool fits_stored_position(std::uint64_t value) { return value < WIDE; }

std::uint32_t text_size(std::string_view text) {
    // Sizes are stored in 32 bits, so a text of 2^32 bytes or more is reported as running out of
    // memory.
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
    return static_cast<std::uint32_t>(text.size());
}

}  // namespace

PendingMeasurement::PendingMeasurement(std::string_view symbol, std::string_view observed, std::string_view evidence)
    : PendingMeasurement(symbol, observed, evidence, nullptr) {}

PendingMeasurement::PendingMeasurement(std::string_view symbol, std::string_view observed, ConstantEvidence evidence)
    : PendingMeasurement(symbol, observed, evidence.text, evidence.text.data()) {}

PendingMeasurement::PendingMeasurement(std::string_view symbol, std::string_view observed, std::string_view evidence,
                                       const char* constant_evidence)
    : constant_evidence_(constant_evidence),
      symbol_size_(text_size(symbol)),
      observed_size_(text_size(observed)),
      evidence_size_(text_size(evidence)),
      hashes_{TextStore::hash(symbol), TextStore::hash(observed), TextStore::hash(evidence)} {
    // Example: a 1-byte symbol, a 2-byte observed value and 30 bytes of evidence give own = 3 when
    // the evidence is constant and 33 otherwise, laid out symbol, observed, evidence, which are
    // the offsets the accessors read.
    const std::size_t own = symbol.size() + observed.size() + (constant_evidence_ ? 0 : evidence.size());
    if (own == 0) return;
    texts_ = std::make_unique_for_overwrite<char[]>(own);
    char* next = texts_.get();
    for (std::string_view text : {symbol, observed, constant_evidence_ ? std::string_view() : evidence}) {
        // An empty view may carry a null data pointer, which memcpy must not get even with size
        // zero.
        if (!text.empty()) std::memcpy(next, text.data(), text.size());
        next += text.size();
    }
}

std::uint16_t Measurements::rule_number(std::string_view rule_id) {
    // A rule records its measurements together: the rule of the previous one is usually asked for again.
    if (last_rule_ < rules_.size() && rules_[last_rule_] == rule_id) return last_rule_;
    auto found = std::find(rules_.begin(), rules_.end(), rule_id);
    if (found == rules_.end()) {
        // Raised when the table already holds 65536 ids, so indices stay within 0 to 65535 and fit
        // the 16-bit rule field.
        if (rules_.size() > std::numeric_limits<std::uint16_t>::max()) internal_error("fewer than 65536 rules");
        found = rules_.insert(rules_.end(), rule_id);
    }
    last_rule_ = static_cast<std::uint16_t>(found - rules_.begin());
    return last_rule_;
}

// A rule measures the items of one file together: the path of the previous measurement is usually asked for again.
std::uint32_t Measurements::path_number(std::string_view path) {
    // Only a repeat of the previous path skips the store; any other path goes to keep, which gives
    // its number.
    if (!last_path_ || texts_[*last_path_] != path) last_path_ = texts_.keep(path);
    return *last_path_;
}

void Measurements::push_back(PendingMeasurement measurement) {
    Stored stored;
    stored.rule = rule_number(measurement.rule_id);
    stored.path = path_number(measurement.path.view());
    const auto& hashes = measurement.text_hashes();
    stored.symbol = texts_.keep(measurement.symbol(), hashes[0]);
    stored.observed = texts_.keep(measurement.observed(), hashes[1]);
    stored.evidence = texts_.keep(measurement.evidence(), hashes[2]);
    stored.matched = measurement.matched;
    // The index this measurement will get, taken before it is appended. The side tables use it as
    // their key, and they stay in index order because each push appends to them in turn.
    const std::uint64_t index = stored_.size();
    if (fits_stored_position(measurement.line) && fits_stored_position(measurement.column)) {
        stored.line = static_cast<std::uint32_t>(measurement.line);
        stored.column = static_cast<std::uint32_t>(measurement.column);
    } else {
        stored.line = stored.column = WIDE;
        stored.kept_apart |= HAS_WIDE_POSITION;
        wide_positions_.push_back(WidePosition{index, measurement.line, measurement.column});
    }
    if (measurement.relations) {
        stored.kept_apart |= HAS_RELATIONS;
        relations_.emplace_back(index, std::move(*measurement.relations));
    }
    stored_.push_back(stored);
}

Measurement Measurements::operator[](std::size_t index) const {
    const Stored& stored = stored_[index];
    Measurement measurement;
    measurement.rule_id = rules_[stored.rule];
    measurement.symbol = texts_[stored.symbol];
    measurement.location = MeasuredLocation{texts_[stored.path], stored.line, stored.column};
    measurement.observed = texts_[stored.observed];
    measurement.matched = stored.matched;
    measurement.evidence = texts_[stored.evidence];
    if (stored.kept_apart & HAS_WIDE_POSITION) {
        // The flag guarantees an entry for this index, and lower_bound finds it because entries
        // were appended in ascending index order.
        auto wide = std::lower_bound(wide_positions_.begin(), wide_positions_.end(), index,
                                     [](const WidePosition& at, std::uint64_t i) { return at.index < i; });
        measurement.location.line = wide->line;
        measurement.location.column = wide->column;
    }
    if (stored.kept_apart & HAS_RELATIONS) {
        auto related = std::lower_bound(relations_.begin(), relations_.end(), index,
                                        [](const auto& at, std::uint64_t i) { return at.first < i; });
        measurement.relations = &related->second;
    }
    return measurement;
}

}  // namespace varkle::report
