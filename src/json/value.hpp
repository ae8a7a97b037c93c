#pragma once
// A free-form JSON value: what the reader yields for "any JSON" and what documents built at run time are made of.
//
// Integers keep their exact value and sign: non-negative ones are held unsigned, negative ones signed, so 5 read
// as text and Value(5) built in code are equal. Integer 1 and floating 1.0 are different values. Objects hold their
// keys in ascending byte order, which is also the order in which the writers put them out; inserting a key that is
// already present replaces its value (a document that repeats a key keeps the last one). An object is one sorted
// vector of members: most are small and built once, and a tree node per member cost more than the lookups it saves.
//
//     json::Value row = json::Value::object();
//     row.set("smell_id", "long-method");
//     row.set("rules", json::Value::Array{json::Value("rust.function_lines")});
//     row.set("line", std::uint64_t{12});
//     json::compact(row);  // {"line":12,"rules":["rust.function_lines"],"smell_id":"long-method"}

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace varkle::json {

class Value;

// The members of an object, keys unique and in ascending byte order. Its functions are defined after `Value`,
// which its members need whole.
class ObjectMembers {
public:
    using value_type = std::pair<std::string, Value>;
    using Members = std::vector<value_type>;
    using iterator = Members::iterator;
    using const_iterator = Members::const_iterator;

    ObjectMembers() = default;
    // Like a map's: of repeated keys the first is kept.
    ObjectMembers(std::initializer_list<value_type> members);
    // Members in any order; of repeated keys the last is kept. Sorting once keeps a huge hostile object linear
    // logarithmic where inserting one member at a time would be quadratic.
    static ObjectMembers from_unordered(Members members);

    iterator begin();
    iterator end();
    const_iterator begin() const;
    const_iterator end() const;
    std::size_t size() const;
    bool empty() const;

    iterator find(std::string_view key);
    const_iterator find(std::string_view key) const;
    // Sets a member, replacing the value of one with the same key.
    void insert_or_assign(std::string key, Value value);
    // Removes the member `key`; the number removed.
    std::size_t erase(std::string_view key);

    friend bool operator==(const ObjectMembers&, const ObjectMembers&);

private:
    iterator lower_bound(std::string_view key);

    Members members_;
};

class Value {
public:
    using Array = std::vector<Value>;
    using Object = ObjectMembers;

    enum class Kind { null, boolean, unsigned_integer, signed_integer, floating, string, array, object };

    Value() = default;  // null
    Value(std::nullptr_t) {}
    Value(bool value) : data_(value) {}
    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    Value(T value) {
        if constexpr (std::is_signed_v<T>) {
            set_signed(static_cast<std::int64_t>(value));
        } else {
            data_ = static_cast<std::uint64_t>(value);
        }
    }
    Value(double value) : data_(value) {}
    Value(std::string value) : data_(std::move(value)) {}
    Value(std::string_view value) : data_(std::string(value)) {}
    Value(const char* value) : data_(std::string(value)) {}
    Value(Array value) : data_(std::move(value)) {}
    Value(Object value) : data_(std::move(value)) {}

    static Value object() { return Value(Object{}); }
    static Value array() { return Value(Array{}); }

    Kind kind() const { return static_cast<Kind>(data_.index()); }
    bool is_null() const { return kind() == Kind::null; }

    // Typed access: a pointer to the held value, or null when the value is of another kind.
    const bool* boolean() const { return std::get_if<bool>(&data_); }
    const std::uint64_t* unsigned_integer() const { return std::get_if<std::uint64_t>(&data_); }
    const std::int64_t* signed_integer() const { return std::get_if<std::int64_t>(&data_); }
    const double* floating() const { return std::get_if<double>(&data_); }
    const std::string* string() const { return std::get_if<std::string>(&data_); }
    const Array* array_items() const { return std::get_if<Array>(&data_); }
    const Object* object_items() const { return std::get_if<Object>(&data_); }
    Array* array_items() { return std::get_if<Array>(&data_); }
    Object* object_items() { return std::get_if<Object>(&data_); }

    // The member `key` of an object, or null when this is not an object or has no such member.
    const Value* find(std::string_view key) const;

    // Object building: sets (or replaces) a member. The value must be an object.
    Value& set(std::string key, Value value);
    // Array building: appends an element. The value must be an array.
    Value& push(Value value);

    friend bool operator==(const Value&, const Value&) = default;

private:
    void set_signed(std::int64_t value);

    std::variant<std::nullptr_t, bool, std::uint64_t, std::int64_t, double, std::string, Array, Object> data_;
};

inline ObjectMembers::iterator ObjectMembers::begin() { return members_.begin(); }
inline ObjectMembers::iterator ObjectMembers::end() { return members_.end(); }
inline ObjectMembers::const_iterator ObjectMembers::begin() const { return members_.begin(); }
inline ObjectMembers::const_iterator ObjectMembers::end() const { return members_.end(); }
inline std::size_t ObjectMembers::size() const { return members_.size(); }
inline bool ObjectMembers::empty() const { return members_.empty(); }

}  // namespace varkle::json
