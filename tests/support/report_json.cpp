/*
 * JSON probes for tests, built on the program's own streaming reader and parser. The raw-text
 * helpers walk an object or array once through json::read and keep the exact bytes of what they
 * look for; the parsed helpers work on json::Value trees. Any read or parse failure becomes
 * std::runtime_error carrying the reader's message and the whole text.
 */
#include "support/report_json.hpp"

#include <stdexcept>

#include "json/reader.hpp"
#include "json/writer.hpp"

namespace varkle::testing {
namespace {

template <typename F>
void read_or_throw(std::string_view text, F&& fn) {
    // The callback always reports success, so the read fails only on malformed text or a reader
    // error raised inside fn.
    auto read = json::read(text, [&](json::Reader& reader) {
        fn(reader);
        return true;
    });
    if (!read.ok()) throw std::runtime_error("not the JSON asked for: " + read.error() + "\n" + std::string(text));
}

}  // namespace

std::vector<std::string> json_keys(std::string_view object) {
    std::vector<std::string> keys;
    read_or_throw(object, [&](json::Reader& reader) {
        reader.map([&](std::string key) {
            keys.push_back(std::move(key));
            // Each value is consumed even when unwanted, so the reader reaches the next key.
            reader.skip();
        });
    });
    return keys;
}

std::string json_member(std::string_view object, std::string_view key) {
    std::string found;
    read_or_throw(object, [&](json::Reader& reader) {
        reader.map([&](std::string name) {
            // raw() is taken for every member to move past it; with a repeated key the last one's
            // text is kept.
            const std::string_view raw = reader.raw();
            if (name == key) found = std::string(raw);
        });
    });
    return found;
}

std::string json_element(std::string_view array, std::size_t index) {
    std::string found;
    std::size_t position = 0;
    read_or_throw(array, [&](json::Reader& reader) {
        reader.list([&] {
            const std::string_view raw = reader.raw();
            // position counts every element, so index 2 picks 3 from [1,2,3].
            if (position++ == index) found = std::string(raw);
        });
    });
    return found;
}

json::Value json_document(std::string_view text) {
    auto document = json::parse(text);
    if (!document.ok()) throw std::runtime_error("no JSON document: " + document.error() + "\n" + std::string(text));
    return std::move(*document);
}

const json::Value& json_field(const json::Value& value, std::string_view key) {
    const json::Value* member = value.find(key);
    if (member == nullptr) throw std::runtime_error("no member " + std::string(key) + " in " + json::compact(value));
    return *member;
}

std::string json_text(const json::Value* value) {
    if (value == nullptr) return "?";
    if (value->string()) return *value->string();
    return json::compact(*value);
}

std::vector<std::string> json_texts(const json::Value& value, std::string_view key) {
    const json::Value::Array* items = json_field(value, key).array_items();
    if (items == nullptr) throw std::runtime_error("member " + std::string(key) + " is not an array");
    std::vector<std::string> texts;
    for (const json::Value& item : *items) texts.push_back(json_text(&item));
    return texts;
}

std::string json_located(const json::Value& record) {
    const json::Value& at = json_field(record, "location");
    return json_text(record.find("rule_id")) + " " + json_text(record.find("symbol")) + " " +
           json_text(at.find("path")) + ":" + json_text(at.find("line")) + ":" + json_text(at.find("column"));
}

}  // namespace varkle::testing
