#pragma once
// The report's measurements, never reordered: a position is a measurement index. A large scan records millions, so
// each is kept as a few numbers (its rule's place in a small table, its texts' numbers in one `TextStore`, 32-bit
// positions) and read back as a `Measurement` of views.

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "report/block_list.hpp"
#include "report/model/finding.hpp"
#include "report/text_store.hpp"

namespace varkle::report {

// A measurement on its way into the report's list, made on any thread. A large scan holds hundreds of thousands
// at once, so its own texts (symbol, observed value, evidence) share one allocation, an evidence text that lives as
// long as the program (a rule's constant) is referred to, not copied, and the text store's hashes of the three are
// made with it, where the measurement is made.
class PendingMeasurement {
public:
    PendingMeasurement() = default;
    // Runs out of memory (std::bad_alloc) for a text of 2^32 bytes or more.
    PendingMeasurement(std::string_view symbol, std::string_view observed, std::string_view evidence);
    // With evidence valid until the program ends, held by view.
    struct ConstantEvidence {
        std::string_view text;
    };
    PendingMeasurement(std::string_view symbol, std::string_view observed, ConstantEvidence evidence);

    std::string_view rule_id;  // kept once for the life of the program (`kept_rule_id`)
    SharedText path;
    std::uint64_t line = 0;
    std::uint64_t column = 0;
    HeapOptional<MeasurementRelations> relations;  // none when there are no related symbols
    bool matched = false;

    std::string_view symbol() const { return {texts_.get(), symbol_size_}; }
    std::string_view observed() const { return {texts_.get() + symbol_size_, observed_size_}; }
    std::string_view evidence() const {
        if (constant_evidence_ != nullptr) return {constant_evidence_, evidence_size_};
        return {texts_.get() + symbol_size_ + observed_size_, evidence_size_};
    }
    // `TextStore::hash` of symbol, observed value and evidence.
    const std::array<std::uint32_t, 3>& text_hashes() const { return hashes_; }

private:
    PendingMeasurement(std::string_view symbol, std::string_view observed, std::string_view evidence,
                       const char* constant_evidence);

    std::unique_ptr<char[]> texts_;  // symbol, observed value, then evidence unless constant
    const char* constant_evidence_ = nullptr;
    std::uint32_t symbol_size_ = 0;
    std::uint32_t observed_size_ = 0;
    std::uint32_t evidence_size_ = 0;
    std::array<std::uint32_t, 3> hashes_ = {TextStore::hash({}), TextStore::hash({}), TextStore::hash({})};
};

class Measurements {
    // What the list keeps of each measurement.
    struct Stored {
        std::uint32_t symbol = 0;  // text numbers
        std::uint32_t path = 0;
        std::uint32_t observed = 0;
        std::uint32_t evidence = 0;
        std::uint32_t line = 0;  // `WIDE` when the position is kept apart
        std::uint32_t column = 0;
        std::uint16_t rule = 0;  // in `rules_`
        bool matched = false;
        std::uint8_t kept_apart = 0;  // `HAS_RELATIONS` | `HAS_WIDE_POSITION`
    };
    static constexpr std::uint8_t HAS_RELATIONS = 1;
    static constexpr std::uint8_t HAS_WIDE_POSITION = 2;

    // A line or column past 32 bits, which only a file of more than 4 GB can have.
    struct WidePosition {
        std::uint64_t index = 0;
        std::uint64_t line = 0;
        std::uint64_t column = 0;
    };

public:
    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = Measurement;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = Measurement;

        const_iterator() = default;
        const_iterator(const Measurements* list, std::size_t index) : list_(list), index_(index) {}

        // What `->` reads through: the measurement is made when asked for.
        struct Arrow {
            Measurement measurement;
            const Measurement* operator->() const { return &measurement; }
        };

        Measurement operator*() const { return (*list_)[index_]; }
        Arrow operator->() const { return Arrow{**this}; }
        const_iterator& operator++() {
            ++index_;
            return *this;
        }
        const_iterator operator++(int) { return std::exchange(*this, const_iterator(list_, index_ + 1)); }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.index_ == b.index_; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
            return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
        }

    private:
        const Measurements* list_ = nullptr;
        std::size_t index_ = 0;
    };
    using iterator = const_iterator;
    using value_type = Measurement;

    std::size_t size() const { return stored_.size(); }
    bool empty() const { return stored_.empty(); }
    Measurement operator[](std::size_t index) const;
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    // Only the block table is reserved: the blocks come as they fill.
    void reserve(std::size_t count) { stored_.reserve(count); }
    void push_back(PendingMeasurement measurement);

private:
    std::uint16_t rule_number(std::string_view rule_id);
    std::uint32_t path_number(std::string_view path);

    BlockList<Stored> stored_;
    TextStore texts_;
    std::vector<std::string_view> rules_;  // kept rule ids
    std::uint16_t last_rule_ = 0;
    std::optional<std::uint32_t> last_path_;
    // Both in index order.
    std::vector<std::pair<std::uint64_t, MeasurementRelations>> relations_;
    std::vector<WidePosition> wide_positions_;
};

}  // namespace varkle::report
