/*
 * Produces the two JSON forms of a ResolvedSelection from the same eleven members. selection_json
 * streams them through a json::Writer into a string, while selection_value builds a json::Value
 * tree. The small helpers come in pairs, one for each form: one pair for string lists and one for
 * maps from a group or rule name to a list.
 */
#include "policy/selection_json.hpp"

#include <map>
#include <vector>

#include "json/writer.hpp"

namespace varkle::policy {
namespace {

using Memberships = std::map<std::string, std::vector<std::string>>;

void write_list(json::Writer& w, const std::vector<std::string>& items) {
    w.begin_array();
    for (const std::string& item : items) w.string(item);
    w.end_array();
}

// Memberships is a std::map, so its keys are written in ascending byte order; an empty map still
// writes an empty object, and an empty list an empty array.
void write_map(json::Writer& w, const Memberships& entries) {
    w.begin_object();
    for (const auto& [key, items] : entries) {
        w.key(key);
        write_list(w, items);
    }
    w.end_object();
}

json::Value list_value(const std::vector<std::string>& items) {
    json::Value::Array array;
    for (const std::string& item : items) array.emplace_back(item);
    return json::Value(std::move(array));
}

json::Value map_value(const Memberships& entries) {
    json::Value object = json::Value::object();
    for (const auto& [key, items] : entries) object.set(key, list_value(items));
    return object;
}

}  // namespace

// The key calls follow the struct's declared order; moving one changes the output bytes and so the
// digest built from them.
std::string selection_json(const ResolvedSelection& s) {
    std::string out;
    json::Writer w(out);
    w.begin_object();
    w.key("default_groups");
    write_list(w, s.default_groups);
    w.key("included_groups");
    write_list(w, s.included_groups);
    w.key("only_groups");
    write_list(w, s.only_groups);
    w.key("excluded_groups");
    write_list(w, s.excluded_groups);
    w.key("all_groups").boolean(s.all_groups);
    w.key("no_default_groups").boolean(s.no_default_groups);
    w.key("available_groups");
    write_map(w, s.available_groups);
    w.key("selected_rule_ids");
    write_list(w, s.selected_rule_ids);
    w.key("active_rule_ids");
    write_list(w, s.active_rule_ids);
    w.key("excluded_rule_ids");
    write_list(w, s.excluded_rule_ids);
    w.key("rule_groups");
    write_map(w, s.rule_groups);
    w.end_object();
    return out;
}

// Holds the same members and values as selection_json; only the order in which the keys are
// emitted may differ.
json::Value selection_value(const ResolvedSelection& s) {
    json::Value object = json::Value::object();
    object.set("default_groups", list_value(s.default_groups));
    object.set("included_groups", list_value(s.included_groups));
    object.set("only_groups", list_value(s.only_groups));
    object.set("excluded_groups", list_value(s.excluded_groups));
    object.set("all_groups", s.all_groups);
    object.set("no_default_groups", s.no_default_groups);
    object.set("available_groups", map_value(s.available_groups));
    object.set("selected_rule_ids", list_value(s.selected_rule_ids));
    object.set("active_rule_ids", list_value(s.active_rule_ids));
    object.set("excluded_rule_ids", list_value(s.excluded_rule_ids));
    object.set("rule_groups", map_value(s.rule_groups));
    return object;
}

}  // namespace varkle::policy
