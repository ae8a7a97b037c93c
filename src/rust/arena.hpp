#pragma once
// Items of one file (its syntax nodes) in a few large blocks instead of one allocation each. Items never move,
// so parents and the file refer to them by pointer; the blocks are freed with the file.

#include <cstddef>
#include <new>
#include <vector>

#include "sys/large_memory.hpp"

namespace varkle::rust {

template <typename T>
class Arena {
public:
    // `expected` sizes the first block; later blocks are as large again, so a poor guess costs a few blocks.
    void reserve(std::size_t expected) { next_capacity_ = expected < 64 ? 64 : expected; }

    T* make() {
        if (blocks_.empty() || blocks_.back().used == blocks_.back().capacity) {
            blocks_.push_back(Block{sys::LargeArray<T>(next_capacity_), 0, next_capacity_});
        }
        Block& block = blocks_.back();
        return new (block.items.get() + block.used++) T{};
    }

    // Calls `f` on every item in creation order.
    template <typename F>
    void for_each(F f) {
        for (Block& block : blocks_)
            for (std::size_t i = 0; i < block.used; ++i) f(block.items[i]);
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
