#include "json/value.hpp"

#include "sys/internal_error.hpp"

namespace varkle::json {

namespace {

[[noreturn]] void misuse(const char* what) {
    internal_error(std::string("json::Value::") + what + " on a value of another kind");
}

}  // namespace

void Value::set_signed(std::int64_t value) {
    // Non-negative integers have one form only, so that equal numbers compare equal however they were made.
    if (value >= 0) {
        data_ = static_cast<std::uint64_t>(value);
    } else {
        data_ = value;
    }
}

const Value* Value::find(std::string_view key) const {
    const Object* members = object_items();
    if (members == nullptr) return nullptr;
    auto found = members->find(key);
    return found == members->end() ? nullptr : &found->second;
}

Value& Value::set(std::string key, Value value) {
    Object* members = object_items();
    if (members == nullptr) misuse("set");
    (*members)[std::move(key)] = std::move(value);
    return *this;
}

Value& Value::push(Value value) {
    Array* items = array_items();
    if (items == nullptr) misuse("push");
    items->push_back(std::move(value));
    return *this;
}

}  // namespace varkle::json
