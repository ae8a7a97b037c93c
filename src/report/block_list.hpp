#pragma once
// An append-only list kept in blocks of huge pages that never move. A large scan records hundreds of thousands of
// measurements: a vector would copy them all at every doubling and fault in twice the memory they need. The first
// block is mapped in small pages, each faulted in when first written: a small list takes the memory its items
// fill, not a huge page, and is never copied as it grows.

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <new>
#include <utility>
#include <vector>

#include "sys/large_memory.hpp"

namespace varkle::report {

template <typename T>
class BlockList {
    static constexpr std::size_t BLOCK_BYTES = std::size_t{2} << 20;
    // At least a huge page per block, which is what makes a block one.
    static constexpr std::size_t PER_BLOCK = (BLOCK_BYTES + sizeof(T) - 1) / sizeof(T);

    template <typename List, typename Item>
    class Cursor {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = Item*;
        using reference = Item&;

        Cursor() = default;
        Cursor(List* list, std::size_t index) : list_(list), index_(index) {}

        reference operator*() const { return (*list_)[index_]; }
        pointer operator->() const { return &(*list_)[index_]; }
        reference operator[](difference_type offset) const { return *(*this + offset); }
        Cursor& operator++() { return *this += 1; }
        Cursor operator++(int) { return std::exchange(*this, *this + 1); }
        Cursor& operator--() { return *this -= 1; }
        Cursor operator--(int) { return std::exchange(*this, *this - 1); }
        Cursor& operator+=(difference_type offset) {
            index_ = static_cast<std::size_t>(static_cast<difference_type>(index_) + offset);
            return *this;
        }
        Cursor& operator-=(difference_type offset) { return *this += -offset; }
        friend Cursor operator+(Cursor at, difference_type offset) { return at += offset; }
        friend Cursor operator+(difference_type offset, Cursor at) { return at += offset; }
        friend Cursor operator-(Cursor at, difference_type offset) { return at -= offset; }
        friend difference_type operator-(const Cursor& a, const Cursor& b) {
            return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
        }
        friend bool operator==(const Cursor& a, const Cursor& b) { return a.index_ == b.index_; }
        friend auto operator<=>(const Cursor& a, const Cursor& b) { return a.index_ <=> b.index_; }

    private:
        List* list_ = nullptr;
        std::size_t index_ = 0;
    };

public:
    using value_type = T;
    using iterator = Cursor<BlockList, T>;
    using const_iterator = Cursor<const BlockList, const T>;

    BlockList() = default;
    BlockList(const BlockList& other) {
        for (const T& item : other) emplace_back(item);
    }
    BlockList(std::initializer_list<T> items) {
        for (const T& item : items) emplace_back(item);
    }
    BlockList(BlockList&& other) noexcept : blocks_(std::move(other.blocks_)), size_(std::exchange(other.size_, 0)) {}
    BlockList& operator=(BlockList other) noexcept {
        std::swap(blocks_, other.blocks_);
        std::swap(size_, other.size_);
        return *this;
    }
    ~BlockList() { clear(); }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T& operator[](std::size_t i) { return blocks_[i / PER_BLOCK][i % PER_BLOCK]; }
    const T& operator[](std::size_t i) const { return blocks_[i / PER_BLOCK][i % PER_BLOCK]; }
    T& front() { return (*this)[0]; }
    const T& front() const { return (*this)[0]; }
    T& back() { return (*this)[size_ - 1]; }
    const T& back() const { return (*this)[size_ - 1]; }

    iterator begin() { return {this, 0}; }
    iterator end() { return {this, size_}; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size_}; }

    // Only the block table is reserved: the blocks come as they fill.
    void reserve(std::size_t count) { blocks_.reserve((count + PER_BLOCK - 1) / PER_BLOCK); }

    template <typename... Args>
    T& emplace_back(Args&&... args) {
        if (size_ == blocks_.size() * PER_BLOCK) blocks_.push_back(allocate(blocks_.empty()));
        T* slot = &blocks_[size_ / PER_BLOCK][size_ % PER_BLOCK];
        ::new (static_cast<void*>(slot)) T(std::forward<Args>(args)...);
        ++size_;
        return *slot;
    }
    void push_back(T item) { emplace_back(std::move(item)); }

    void clear() {
        for (std::size_t i = size_; i > 0; --i) (*this)[i - 1].~T();
        size_ = 0;
        for (T* block : blocks_) sys::release_large(block, PER_BLOCK * sizeof(T));
        blocks_.clear();
    }

private:
    static T* allocate(bool first) {
        const std::size_t bytes = PER_BLOCK * sizeof(T);
        return static_cast<T*>(first ? sys::allocate_on_demand(bytes) : sys::allocate_large(bytes));
    }

    std::vector<T*> blocks_;  // each holds `PER_BLOCK` items
    std::size_t size_ = 0;
};

}  // namespace varkle::report
