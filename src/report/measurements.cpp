#include "report/measurements.hpp"

#include <algorithm>
#include <limits>

#include "sys/internal_error.hpp"

namespace varkle::report {

namespace {

constexpr std::uint32_t WIDE = std::numeric_limits<std::uint32_t>::max();

bool fits_stored_position(std::uint64_t value) { return value < WIDE; }

}  // namespace

std::uint16_t Measurements::rule_number(std::string_view rule_id) {
    // A rule records its measurements together: the rule of the previous one is usually asked for again.
    if (last_rule_ < rules_.size() && rules_[last_rule_] == rule_id) return last_rule_;
    auto found = std::find(rules_.begin(), rules_.end(), rule_id);
    if (found == rules_.end()) {
        if (rules_.size() > std::numeric_limits<std::uint16_t>::max()) internal_error("fewer than 65536 rules");
        found = rules_.insert(rules_.end(), rule_id);
    }
    last_rule_ = static_cast<std::uint16_t>(found - rules_.begin());
    return last_rule_;
}

// A rule measures the items of one file together: the path of the previous measurement is usually asked for again.
std::uint32_t Measurements::path_number(std::string_view path) {
    if (!last_path_ || texts_[*last_path_] != path) last_path_ = texts_.keep(path);
    return *last_path_;
}

void Measurements::push_back(PendingMeasurement measurement) {
    Stored stored;
    stored.rule = rule_number(measurement.rule_id);
    stored.path = path_number(measurement.path.view());
    if (const auto& hashes = measurement.text_hashes) {
        stored.symbol = texts_.keep(measurement.symbol, (*hashes)[0]);
        stored.observed = texts_.keep(measurement.observed, (*hashes)[1]);
        stored.evidence = texts_.keep(measurement.evidence, (*hashes)[2]);
    } else {
        stored.symbol = texts_.keep(measurement.symbol);
        stored.observed = texts_.keep(measurement.observed);
        stored.evidence = texts_.keep(measurement.evidence);
    }
    stored.matched = measurement.matched;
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
