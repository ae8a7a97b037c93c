#include "sys/large_memory.hpp"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace varkle::sys {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kPage = 4096;

std::size_t round_up(std::size_t bytes, std::size_t unit) { return (bytes + unit - 1) / unit * unit; }

}  // namespace

void* allocate_large(std::size_t bytes, bool zeroed) {
    if (bytes < kHugePage) {
        void* block = zeroed ? std::calloc(bytes == 0 ? 1 : bytes, 1) : std::malloc(bytes == 0 ? 1 : bytes);
        if (block == nullptr) throw std::bad_alloc();
        return block;
    }
    // Map a huge page more than needed and keep an aligned run, so every whole huge page of it can be one.
    const std::size_t length = round_up(bytes, kPage);
    if (length > SIZE_MAX - kHugePage) throw std::bad_alloc();
    const std::size_t mapped = length + kHugePage;
    void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = round_up(start, kHugePage);
    if (aligned > start) munmap(raw, aligned - start);
    const std::uintptr_t tail = aligned + length;
    if (start + mapped > tail) munmap(reinterpret_cast<void*>(tail), start + mapped - tail);
    void* block = reinterpret_cast<void*>(aligned);
    madvise(block, length, MADV_HUGEPAGE);  // a hint: without transparent huge pages this is plain memory
    return block;  // fresh mappings read as zero
}

void* allocate_on_demand(std::size_t bytes) {
    if (bytes < kHugePage) throw std::bad_alloc();  // released as a block from malloc otherwise
    const std::size_t length = round_up(bytes, kPage);
    void* block = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
    madvise(block, length, MADV_NOHUGEPAGE);  // where huge pages are the default, one would be faulted in whole
    return block;
}

void release_large(void* block, std::size_t bytes) noexcept {
    if (block == nullptr) return;
    if (bytes < kHugePage) {
        std::free(block);
        return;
    }
    munmap(block, round_up(bytes, kPage));
}

}  // namespace varkle::sys
