#pragma once
// Looking into the JSON the program writes (a report, a metrics snapshot) with its own reader.
//
// Two views: raw texts, the exact bytes of a member or element as written, so that comparing them also compares
// key order and escapes; and parsed values, for picking fields out of records. Text that is not what was asked
// for (not JSON, not an object, no such member) throws std::runtime_error with the reader's message, which fails
// the test that asked.

#include <string>
#include <string_view>
#include <vector>

#include "json/value.hpp"

namespace varkle::testing {

// The keys of the object `object`, in text order.
std::vector<std::string> json_keys(std::string_view object);
// The raw text of member `key` of the object `object`; empty when there is no such member.
std::string json_member(std::string_view object, std::string_view key);
// The raw text of element `index` of the array `array`; empty when there is no such element.
std::string json_element(std::string_view array, std::size_t index);

// The document `text`, parsed.
json::Value json_document(std::string_view text);
// Member `key` of the object `value`.
const json::Value& json_field(const json::Value& value, std::string_view key);
// A string as it is, any other value as compact JSON text, "?" for no value.
std::string json_text(const json::Value* value);
// The texts (as json_text gives them) of the elements of the array member `key` of the object `value`.
std::vector<std::string> json_texts(const json::Value& value, std::string_view key);
// "<rule_id> <symbol> <path>:<line>:<column>" of a measurement or finding.
std::string json_located(const json::Value& record);

}  // namespace varkle::testing
