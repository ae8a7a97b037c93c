#pragma once
// Items of one file (its syntax nodes) in a few large blocks instead of one allocation each. Items never move,
// so parents and the file refer to them by pointer; the blocks are freed with the file.

#include <cstddef>
#include <functional>
#include <new>
#include <vector>

#include "sys/large_memory.hpp"

namespace varkle::rust {

template <typename T>
class Arena {
public:
    // `expected` sizes the first block; later blocks are as large again, so a poor guess costs a few blocks.
    void reserve(std::size_t expected) { next_capacity_ = expected < 64 ? 64 : expected; }

    // Forgets every item; the first block serves again, so a file read in parts reuses the memory it wrote.
    void clear() {
        if (blocks_.size() > 1) blocks_.erase(blocks_.begin() + 1, blocks_.end());
        if (!blocks_.empty()) blocks_.front().used = 0;
    }

    T* make() {
        if (blocks_.empty() || blocks_.back().used == blocks_.back().capacity) {
            blocks_.push_back(Block{sys::LargeArray<T>(next_capacity_), 0, next_capacity_});
        }
        Block& block = blocks_.back();
        return new (block.items.get() + block.used++) T{};
    }

    // Items are numbered in creation order from 0. Blocks are few (the first is sized for the whole file), so
    // both directions cost a step or two.
    std::size_t index_of(const T* item) const {
        const std::less<const T*> before;  // a total order, also across blocks
        std::size_t base = 0;
        for (const Block& block : blocks_) {
            if (!before(item, block.items.get()) && before(item, block.items.get() + block.used))
                return base + static_cast<std::size_t>(item - block.items.get());
            base += block.used;
        }
        return base;
    }
    T* at(std::size_t index) const {
        for (const Block& block : blocks_) {
            if (index < block.used) return block.items.get() + index;
            index -= block.used;
        }
        return nullptr;
    }

private:
    struct Block {
        sys::LargeArray<T> items;
        std::size_t used = 0;
        std::size_t capacity = 0;
    };
    std::vector<Block> blocks_;
    std::size_t next_capacity_ = 256;
};

}  // namespace varkle::rust
