/*
 * Interns texts. keep() looks a text up in an open-addressing table of slot numbers; on a miss,
 * hold() copies the bytes into a bump-allocated chunk and a view of them goes into views_. Numbers
 * are dense from 0 in first-keep order. grow_slots() rehashes before the table would pass half
 * full. A copy re-keeps every text into fresh chunks.
 */
#include "report/text_store.hpp"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <utility>

namespace varkle::report {

TextStore::TextStore(const TextStore& other) {
    // Re-keeping in number order gives each text the same number in the copy, with its bytes in
    // the copy's own chunks.
    for (std::string_view text : other.views_) keep(text);
}

// Swapping with a default-built store leaves the moved-from store empty.
TextStore::TextStore(TextStore&& other) noexcept { swap(other); }

TextStore& TextStore::operator=(TextStore other) noexcept {
    swap(other);
    return *this;
}

TextStore::~TextStore() = default;

void TextStore::swap(TextStore& other) noexcept {
    std::swap(chunks_, other.chunks_);
    std::swap(chunk_left_, other.chunk_left_);
    std::swap(chunk_next_, other.chunk_next_);
    std::swap(views_, other.views_);
    std::swap(slots_, other.slots_);
}

std::string_view TextStore::hold(std::string_view text) {
    // An empty text takes no bytes and keeps no chunk alive.
    if (text.empty()) return {};
    if (text.size() > chunk_left_) {
        // Chunks grow to their full size: most scans keep far less than one.
        const std::size_t bytes = std::min(CHUNK_BYTES, FIRST_CHUNK_BYTES << std::min<std::size_t>(chunks_.size(), 6));
        // A text longer than a quarter of the next chunk gets a chunk of its own; the current chunk goes on serving
        // shorter texts.
        if (text.size() > bytes / 4) {
            // Chunk sizes double from 16 KiB with each chunk already made, dedicated ones
            // included, up to 1 MiB. With three chunks the next is 128 KiB, so a text over 32 KiB
            // lands here, and chunk_next_ and chunk_left_ stay on the older chunk.
            chunks_.push_back(std::make_unique_for_overwrite<char[]>(text.size()));
            std::memcpy(chunks_.back().get(), text.data(), text.size());
            return {chunks_.back().get(), text.size()};
        }
        // Any unused tail of the previous shared chunk is abandoned.
        chunks_.push_back(std::make_unique_for_overwrite<char[]>(bytes));
        chunk_next_ = chunks_.back().get();
        chunk_left_ = bytes;
    }
    std::memcpy(chunk_next_, text.data(), text.size());
    std::string_view held(chunk_next_, text.size());
    chunk_next_ += text.size();
    chunk_left_ -= text.size();
    return held;
}

void TextStore::grow_slots() {
    // The size stays a power of two (1024, 2048, ...) so `& mask` stands in for a modulo; each
    // stored number is reinserted by linear probing.
    std::vector<std::uint32_t> grown(slots_.empty() ? 1024 : slots_.size() * 2, 0);
    const std::size_t mask = grown.size() - 1;
    for (std::uint32_t slot : slots_) {
        if (slot == 0) continue;
        std::size_t at = hash(views_[slot - 1]) & mask;
        while (grown[at] != 0) at = (at + 1) & mask;
        grown[at] = slot;
    }
    slots_ = std::move(grown);
}

std::uint32_t TextStore::hash(std::string_view text) {
    const std::size_t full = std::hash<std::string_view>{}(text);
    return static_cast<std::uint32_t>(full ^ (full >> 32));
}

std::uint32_t TextStore::keep(std::string_view text, std::uint32_t text_hash) {
    // Grows before inserting so that at most half the slots are used afterwards: with 1024 slots
    // the 512th text still fits and the 513th doubles the table. The first keep on an empty table
    // grows it to 1024.
    if ((views_.size() + 1) * 2 > slots_.size()) grow_slots();
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = text_hash & mask;
    for (; slots_[at] != 0; at = (at + 1) & mask) {
        // Slots hold number plus one so that 0 can mean empty; a match returns the existing number
        // without copying.
        if (views_[slots_[at] - 1] == text) return slots_[at] - 1;
    }
    if (views_.size() >= std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
    const auto number = static_cast<std::uint32_t>(views_.size());
    // The view points into a chunk, so it stays valid while views_ and slots_ grow.
    views_.push_back(hold(text));
    slots_[at] = number + 1;
    return number;
}

}  // namespace varkle::report
