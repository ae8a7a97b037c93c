#pragma once
// An optional value kept on the heap: a pointer's size while empty. For parts of records that most records lack
// (a finding's suppression and excerpt, a measurement's relations), where an inline `std::optional` would make
// every record as large as the rare ones. Copies are deep, like the optional's.

#include <memory>
#include <optional>
#include <utility>

namespace varkle::report {

template <typename T>
class HeapOptional {
public:
    HeapOptional() = default;
    HeapOptional(std::nullopt_t) {}
    HeapOptional(T value) : value_(std::make_unique<T>(std::move(value))) {}
    HeapOptional(std::optional<T> value) {
        if (value) value_ = std::make_unique<T>(std::move(*value));
    }
    HeapOptional(const HeapOptional& other) : value_(other.value_ ? std::make_unique<T>(*other.value_) : nullptr) {}
    HeapOptional(HeapOptional&&) noexcept = default;
    HeapOptional& operator=(const HeapOptional& other) {
        if (this != &other) value_ = other.value_ ? std::make_unique<T>(*other.value_) : nullptr;
        return *this;
    }
    HeapOptional& operator=(HeapOptional&&) noexcept = default;
    ~HeapOptional() = default;

    bool has_value() const { return value_ != nullptr; }
    explicit operator bool() const { return has_value(); }
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    T* operator->() { return value_.get(); }
    const T* operator->() const { return value_.get(); }
    void reset() { value_.reset(); }

    friend bool operator==(const HeapOptional& a, const HeapOptional& b) {
        if (!a.value_ || !b.value_) return !a.value_ && !b.value_;
        return *a.value_ == *b.value_;
    }

private:
    std::unique_ptr<T> value_;
};

}  // namespace varkle::report
