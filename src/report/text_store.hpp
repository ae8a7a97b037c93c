#pragma once
// Distinct texts held once each, known by a 32-bit number: a large scan's measurements repeat a few hundred thousand
// symbols, a few paths and a few observed values and evidence texts millions of times.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "report/block_list.hpp"

namespace varkle::report {

class TextStore {
public:
    TextStore() = default;
    TextStore(const TextStore& other);
    TextStore(TextStore&& other) noexcept;
    TextStore& operator=(TextStore other) noexcept;
    ~TextStore();

    // The number of `text`, kept when new. Runs out of memory (std::bad_alloc) past 2^32 distinct texts.
    std::uint32_t keep(std::string_view text) { return keep(text, hash(text)); }
    // As keep(text), with `text_hash` == hash(text) made beforehand, on any thread.
    std::uint32_t keep(std::string_view text, std::uint32_t text_hash);
    // 32 bits, which keeps pending measurements small; a store of more than 2^31 texts probes longer, never wrongly.
    static std::uint32_t hash(std::string_view text);
    std::string_view operator[](std::uint32_t number) const { return views_[number]; }
    std::size_t size() const { return views_.size(); }

private:
    void swap(TextStore& other) noexcept;
    std::string_view hold(std::string_view text);
    void grow_slots();

    static constexpr std::size_t CHUNK_BYTES = std::size_t{1} << 20;
    static constexpr std::size_t FIRST_CHUNK_BYTES = std::size_t{16} << 10;
    std::vector<std::unique_ptr<char[]>> chunks_;
    std::size_t chunk_left_ = 0;  // unused bytes at the end of the last chunk of `CHUNK_BYTES`
    char* chunk_next_ = nullptr;
    // In blocks that never move: a growing vector would hold its old and new room at once.
    BlockList<std::string_view> views_;
    // Open addressing over the texts' hashes: a number plus one, 0 for an empty slot; never more than half full.
    std::vector<std::uint32_t> slots_;
};

}  // namespace varkle::report
