/*
 * Holds the out-of-line parts of `ObjectMembers` and `Value`. `ObjectMembers` keeps one vector
 * sorted by key. `find`, `erase` and `insert_or_assign` all locate a key through `lower_bound`, so
 * the vector stays sorted with unique keys after each change. `from_unordered` sorts once and
 * folds equal neighbours instead. `Value::set` and `Value::push` pass the work on to the object or
 * array they hold, and report misuse through `internal_error` when the value is of another kind.
 */
#include "json/value.hpp"

#include <algorithm>

#include "sys/internal_error.hpp"

namespace varkle::json {

namespace {

[[noreturn]] void misuse(const char* what) {
    internal_error(std::string("json::Value::") + what + " on a value of another kind");
}

}  // namespace

ObjectMembers::ObjectMembers(std::initializer_list<value_type> members) {
    for (const value_type& member : members) {
        // A key already present is not inserted again, so the first of repeated keys stays:
        // {{"b",1},{"a",2},{"b",3}} gives a:2, b:1.
        iterator at = lower_bound(member.first);
        if (at == members_.end() || at->first != member.first) members_.insert(at, member);
    }
}

ObjectMembers ObjectMembers::from_unordered(Members members) {
    // A stable sort keeps repeated keys in input order, so the fold below keeps the later one:
    // ("b",1),("a",2),("b",3) sorts to a:2, b:1, b:3 and yields a:2, b:3.
    std::stable_sort(members.begin(), members.end(),
                     [](const value_type& a, const value_type& b) { return a.first < b.first; });
    ObjectMembers object;
    object.members_.reserve(members.size());
    for (value_type& member : members) {
        if (!object.members_.empty() && object.members_.back().first == member.first) {
            object.members_.back().second = std::move(member.second);
        } else {
            object.members_.push_back(std::move(member));
        }
    }
    return object;
}

ObjectMembers::iterator ObjectMembers::lower_bound(std::string_view key) {
    // Objects are built in key order more often than not: a new last key skips the search.
    if (members_.empty() || members_.back().first < key) return members_.end();
    // A key not above the last one falls to the binary search, which returns the first member
    // whose key is not below `key`.
    return std::lower_bound(members_.begin(), members_.end(), key,
                            [](const value_type& member, std::string_view k) { return member.first < k; });
}

ObjectMembers::iterator ObjectMembers::find(std::string_view key) {
    iterator at = lower_bound(key);
    return at != members_.end() && at->first == key ? at : members_.end();
}

ObjectMembers::const_iterator ObjectMembers::find(std::string_view key) const {
    // The non-const `find` only searches, so casting away const just shares that code; its
    // iterator converts to a const_iterator.
    return const_cast<ObjectMembers*>(this)->find(key);
}

void ObjectMembers::insert_or_assign(std::string key, Value value) {
    iterator at = lower_bound(key);
    if (at != members_.end() && at->first == key) {
        at->second = std::move(value);
    } else {
        members_.emplace(at, std::move(key), std::move(value));
    }
}

std::size_t ObjectMembers::erase(std::string_view key) {
    iterator at = find(key);
    if (at == members_.end()) return 0;
    members_.erase(at);
    return 1;
}

// Both sides are sorted with unique keys, so objects with the same members compare equal however
// they were built.
bool operator==(const ObjectMembers& a, const ObjectMembers& b) { return a.members_ == b.members_; }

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
    // Unlike `set` and `push`, a lookup on a value of another kind is not misuse; it simply finds
    // nothing.
    if (members == nullptr) return nullptr;
    auto found = members->find(key);
    return found == members->end() ? nullptr : &found->second;
}

Value& Value::set(std::string key, Value value) {
    Object* members = object_items();
    if (members == nullptr) misuse("set");
    members->insert_or_assign(std::move(key), std::move(value));
    return *this;
}

Value& Value::push(Value value) {
    Array* items = array_items();
    if (items == nullptr) misuse("push");
    items->push_back(std::move(value));
    return *this;
}

}  // namespace varkle::json
