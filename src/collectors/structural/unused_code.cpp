#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "collectors/common/collector_names.hpp"
#include "collectors/structural/structural.hpp"
#include "collectors/structural/word_occurrences.hpp"

namespace varkle::collectors::structural {
namespace {

struct FileEntry {
    report::Location location;  // of the first declaration recorded for the file
    std::vector<std::string> symbols;
};

// Private declarations, except those named with two leading underscores and entry points (called, but never by
// their names): the ones whose name the corpus might write only in the declaration itself.
template <typename Fact>
bool private_declaration(const Fact& declaration) {
    return declaration.is_private && !declaration.name.starts_with("__");
}

bool candidate(const model::ClassFact& declaration) { return private_declaration(declaration); }
bool candidate(const model::FunctionFact& declaration) {
    return private_declaration(declaration) && !declaration.entry_point;
}

class UnusedDeclarations {
public:
    explicit UnusedDeclarations(const model::SourceModel& model) : model_(model) {}

    // A candidate whose name the whole corpus writes only once, in the declaration itself.
    template <typename Fact>
    void consider(const Fact& declaration) {
        if (!candidate(declaration)) return;
        if (corpus().count(declaration.name) != 1) return;
        auto [entry, added] = by_path_.try_emplace(declaration.location.path);
        if (added) entry->second.location = declaration.location;
        entry->second.symbols.push_back(declaration.symbol);
    }

    Observations observations() const {
        Observations made;
        for (const auto& [path, entry] : by_path_) {
            json::Value symbols = json::Value::array();
            for (const std::string& symbol : entry.symbols) symbols.push(json::Value(symbol));
            json::Value evidence = json::Value::object();
            evidence.set("collector", common::collector_name(rule_runtime::RuleKind::UnusedCode, "").name);
            evidence.set("scope", "single-underscore private declarations with no corpus reference");
            evidence.set("symbols", std::move(symbols));
            made.push_back(common::observation(path + "::unused-private-declarations", entry.location,
                                               {{"findings", entry.symbols.size()}}, std::move(evidence)));
        }
        return made;
    }

private:
    // Indexed on the first candidate, for the names of every candidate: a corpus without one is never read.
    const WordOccurrences& corpus() {
        if (!corpus_) {
            std::vector<std::string_view> names;
            for (const model::FunctionFact& function : model_.functions)
                if (candidate(function)) names.emplace_back(function.name);
            for (const model::ClassFact& type : model_.classes)
                if (candidate(type)) names.emplace_back(type.name);
            std::vector<const model::AuthoredCode*> codes;
            codes.reserve(model_.code_by_path.size());
            for (const auto& [path, code] : model_.code_by_path) codes.push_back(&code);
            corpus_.emplace(names);
            corpus_->add_all(codes.size(), [&codes](std::size_t i) { return codes[i]->text(); });
        }
        return *corpus_;
    }

    const model::SourceModel& model_;
    std::optional<WordOccurrences> corpus_;
    std::map<std::string, FileEntry> by_path_;
};

}  // namespace

Observations unused_code(const model::SourceModel& model) {
    UnusedDeclarations unused(model);
    for (const model::FunctionFact& function : model.functions) unused.consider(function);
    for (const model::ClassFact& type : model.classes) unused.consider(type);
    return unused.observations();
}

}  // namespace varkle::collectors::structural
