/*
 * Derives change-coupling observations from the commits captured in input.history. responsibility
 * maps a path to an area. divergent_change collects, for each captured file, the commits that
 * changed it and the areas of the other files in those commits. shotgun_surgery collects, for each
 * commit, the areas of all its changed files. Both return nothing when history is unavailable, and
 * both record the history limit in their evidence.
 */
#include "collectors/history/history.hpp"

#include <algorithm>
#include <set>

#include "collectors/common/collector_names.hpp"
#include "collectors/common/location_at.hpp"
#include "collectors/common/observation.hpp"

namespace varkle::collectors::history {
namespace {

using rule_runtime::RuleKind;

// Takes any range of string-like items; each is copied into a std::string before it becomes a JSON
// value.
json::Value text_list(const auto& texts) {
    json::Value list = json::Value::array();
    for (const auto& text : texts) list.push(json::Value(std::string(text)));
    return list;
}

std::string_view collector(RuleKind kind) { return common::collector_name(kind, "").name; }

}  // namespace

std::string responsibility(std::string_view path) {
    // The first slash decides, so any depth collapses to the top directory: "src/a/b.cpp" gives
    // "src".
    if (auto slash = path.find('/'); slash != std::string_view::npos) return std::string(path.substr(0, slash));
    auto point = path.rfind('.');
    // A leading "." belongs to the stem: ".hidden.py" gives ".hidden", ".profile" stays whole.
    if (point == std::string_view::npos || point == 0) return std::string(path);
    return std::string(path.substr(0, point));
}

std::vector<evidence::Observation> divergent_change(const input::Input& input) {
    std::vector<evidence::Observation> observations;
    if (!input.history.available) return observations;
    for (const auto& [path, text] : input.files) {
        std::vector<std::string_view> commit_ids;
        std::set<std::string> responsibilities;
        for (const input::HistoryCommit& commit : input.history.commits) {
            // Commit file lists are matched by exact path text.
            if (std::find(commit.files.begin(), commit.files.end(), path) == commit.files.end()) continue;
            commit_ids.push_back(commit.id);
            for (const std::string& file : commit.files)
                if (file != path) responsibilities.insert(responsibility(file));
        }
        if (commit_ids.empty()) continue;
        json::Value evidence = json::Value::object();
        evidence.set("collector", collector(RuleKind::DivergentChange));
        evidence.set("commit_ids", text_list(commit_ids));
        evidence.set("history_limit", input::HISTORY_LIMIT);
        evidence.set("responsibilities", text_list(responsibilities));
        observations.push_back(common::observation(
            path + "::git-change-profile", common::location_at(path, text, 0),
            {{"changes", commit_ids.size()}, {"responsibilities", responsibilities.size()}}, std::move(evidence)));
    }
    return observations;
}

std::vector<evidence::Observation> shotgun_surgery(const input::Input& input) {
    std::vector<evidence::Observation> observations;
    if (!input.history.available) return observations;
    for (const input::HistoryCommit& commit : input.history.commits) {
        if (commit.files.empty()) continue;
        // The first listed file anchors the location. A commit whose first file is not among the
        // captured files is skipped, even when later ones are.
        auto anchor = input.files.find(commit.files.front());
        if (anchor == input.files.end()) continue;
        std::set<std::string> owners;
        // Unlike divergent_change, every changed file contributes, and the set collapses files of
        // the same area into one owner.
        for (const std::string& file : commit.files) owners.insert(responsibility(file));
        json::Value evidence = json::Value::object();
        evidence.set("changed_files", text_list(commit.files));
        evidence.set("collector", collector(RuleKind::ShotgunSurgery));
        evidence.set("commit_id", commit.id);
        evidence.set("history_limit", input::HISTORY_LIMIT);
        evidence.set("owners", text_list(owners));
        observations.push_back(common::observation("git:" + commit.id,
                                                   common::location_at(anchor->first, anchor->second, 0),
                                                   {{"owners", owners.size()}}, std::move(evidence)));
    }
    return observations;
}

}  // namespace varkle::collectors::history
