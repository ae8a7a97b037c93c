/*
 * Holds either a value or a failure message. fail() builds a Failure that converts implicitly into
 * any Result, so a function can return fail(text) or its value directly. Callers check ok() before
 * value() or error(), since each reads only its own side.
 */
#pragma once
// A value or a human-readable message: the return type of every operation a user can make fail.

#include <string>
#include <utility>
#include <variant>

namespace varkle {

struct Failure {
    std::string message;
};

inline Failure fail(std::string message) { return Failure{std::move(message)}; }

template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    // Index 1 is named explicitly so that Result<std::string> still puts the message in the
    // failure slot rather than the value slot.
    Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure.message)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    // std::get throws std::bad_variant_access when this holds a failure.
    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const std::string& error() const { return std::get<1>(state_); }

private:
    std::variant<T, std::string> state_;
};

// Success carries nothing.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    // A separate flag marks failure, so a failure with an empty message still reads as failed.
    Result(Failure failure) : failed_(true), message_(std::move(failure.message)) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return message_; }

private:
    bool failed_ = false;
    std::string message_;
};

}  // namespace varkle
