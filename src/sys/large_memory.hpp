#pragma once
// Memory for the few very large arrays of a parse (tokens, nodes, child links). Blocks of 2 MiB or more are
// mapped on their own and marked for transparent huge pages: on a large file, faulting in fresh 4 KiB pages one
// by one costs more than filling them. Smaller blocks come from malloc.

#include <cstddef>
#include <type_traits>
#include <utility>

namespace varkle::sys {

// Throws std::bad_alloc when the memory cannot be had. `zeroed` asks for zero-filled memory.
void* allocate_large(std::size_t bytes, bool zeroed = false);
// A block of 2 MiB or more, zero-filled, mapped on its own in small pages that are faulted in one by one as they
// are first written: for a block that may stay mostly unwritten. Throws std::bad_alloc.
void* allocate_on_demand(std::size_t bytes);
// `bytes` must be the size the block was allocated with (by either function).
void release_large(void* block, std::size_t bytes) noexcept;

template <typename T>
struct LargeAllocator {
    using value_type = T;
    LargeAllocator() = default;
    template <typename U>
    LargeAllocator(const LargeAllocator<U>&) noexcept {}  // NOLINT: allocators convert implicitly
    T* allocate(std::size_t n) { return static_cast<T*>(allocate_large(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { release_large(p, n * sizeof(T)); }
    template <typename U>
    bool operator==(const LargeAllocator<U>&) const noexcept {
        return true;
    }
};

// An owned array of `size` items of a trivial type, left uninitialised unless `zeroed`.
template <typename T>
class LargeArray {
    static_assert(std::is_trivially_destructible_v<T>, "items are released without their destructors");

public:
    LargeArray() = default;
    explicit LargeArray(std::size_t size, bool zeroed = false)
        : items_(static_cast<T*>(allocate_large(size * sizeof(T), zeroed))), size_(size) {}
    LargeArray(LargeArray&& other) noexcept
        : items_(std::exchange(other.items_, nullptr)), size_(std::exchange(other.size_, 0)) {}
    LargeArray& operator=(LargeArray&& other) noexcept {
        if (this != &other) {
            release_large(items_, size_ * sizeof(T));
            items_ = std::exchange(other.items_, nullptr);
            size_ = std::exchange(other.size_, 0);
        }
        return *this;
    }
    LargeArray(const LargeArray&) = delete;
    LargeArray& operator=(const LargeArray&) = delete;
    ~LargeArray() { release_large(items_, size_ * sizeof(T)); }

    T* get() const { return items_; }
    T& operator[](std::size_t i) const { return items_[i]; }
    explicit operator bool() const { return items_ != nullptr; }

private:
    T* items_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace varkle::sys
