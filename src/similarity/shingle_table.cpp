/*
 * Gives each distinct shingle key a dense index in first-seen order, using a linear-probing hash
 * table. Slots hold index + 1 into keys_, and the table doubles once it becomes more than half
 * full.
 */
#include "similarity/shingle_table.hpp"

namespace varkle::similarity {
namespace {

constexpr std::uint64_t INITIAL_SLOTS = 1024;

// The high half is folded into the low half and then mixed down, since the mask keeps only the low
// bits.
std::uint64_t slot_hash(ShingleKey key) {
    std::uint64_t mixed =
        static_cast<std::uint64_t>(key) ^ (static_cast<std::uint64_t>(key >> 64) * 0x9E3779B97F4A7C15u);
    mixed ^= mixed >> 32;
    mixed *= 0xD6E8FEB86659FD93u;
    return mixed ^ (mixed >> 32);
}

}  // namespace

ShingleTable::ShingleTable() : slots_(INITIAL_SLOTS, 0), mask_(INITIAL_SLOTS - 1) {}

std::uint32_t ShingleTable::index(ShingleKey key) {
    // The table is never more than half full, so the probe always reaches a free slot.
    for (std::uint64_t slot = slot_hash(key) & mask_;; slot = (slot + 1) & mask_) {
        const std::uint32_t held = slots_[slot];
        if (held == 0) {
            keys_.push_back(key);
            // Stores index + 1 so that 0 keeps meaning free. Growing afterwards only rearranges
            // slots, so the returned index stays valid.
            slots_[slot] = static_cast<std::uint32_t>(keys_.size());
            // At most half full, so probes stay short.
            if (2 * keys_.size() > slots_.size()) grow();
            return static_cast<std::uint32_t>(keys_.size() - 1);
        }
        if (keys_[held - 1] == key) return held - 1;
    }
}

// At 1024 slots, the 513th key doubles the table to 2048. Keys are distinct, so reinsertion only
// looks for a free slot.
void ShingleTable::grow() {
    slots_.assign(2 * slots_.size(), 0);
    mask_ = slots_.size() - 1;
    for (std::uint32_t index = 0; index < keys_.size(); ++index) {
        std::uint64_t slot = slot_hash(keys_[index]) & mask_;
        while (slots_[slot] != 0) slot = (slot + 1) & mask_;
        slots_[slot] = index + 1;
    }
}

}  // namespace varkle::similarity
