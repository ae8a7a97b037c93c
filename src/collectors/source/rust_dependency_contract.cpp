#include "collectors/source/rust_dependency_contract.hpp"

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "collectors/common/collector_names.hpp"
#include "collectors/common/location_at.hpp"
#include "collectors/common/observe_files.hpp"
#include "collectors/common/simple_names.hpp"
#include "collectors/common/word_runs.hpp"
#include "collectors/source/lexical.hpp"
#include "json/writer.hpp"
#include "text/regex.hpp"
#include "text/utf8.hpp"
#include "text/whitespace.hpp"

namespace varkle::collectors::source {
namespace {

using Pair = std::pair<std::string, std::string>;  // receiver, field

// The name a value of the type is conventionally bound to: OrderBook gives order_book, IOHandler i_o_handler.
std::string snake_case(std::string_view name) {
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool upper = c >= 'A' && c <= 'Z';
        if (upper && i > 0) out += '_';
        out += upper ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return out;
}

std::set<Pair> private_owner_fields(const model::SourceModel& model) {
    std::set<Pair> pairs;
    for (const model::ClassFact& type : model.classes) {
        const std::string receiver = snake_case(type.name);
        for (const model::FieldFact& field : type.fields)
            if (field.is_private && common::simple_names(field.name).size() == 1) pairs.emplace(receiver, field.name);
    }
    return pairs;
}

// Every maximal run of word characters of a text.
Result<std::unordered_set<std::string_view>> word_runs(std::string_view text) {
    std::unordered_set<std::string_view> runs;
    auto searched = common::for_each_word_run(text, [&](std::string_view run) { runs.insert(run); });
    if (!searched.ok()) return fail(searched.error());
    return runs;
}

bool whole_word(std::string_view name) {
    static const text::Regex PATTERN(R"(^\w+$)", "valid whole-word expression");
    auto found = PATTERN.search(name);
    return found.ok() && found->has_value();
}

// A method call is not an access: a field name followed, after white space, by an argument list or a turbofish
// (`span.start()`, `span.start ()`, `span.start::<T>()`) names a method, such as a getter named like its field.
constexpr std::string_view NOT_CALLED = R"((?!\s*(?:\(|::)))";

// One pair's pattern, compiled the first time a file might hold a match; files are searched on every core, so
// the first of them compiles it and the others wait for it. A receiver or field made of word characters can only
// match where it is a whole run of them (a dot or white space stands beside it), so a file without that run is
// not searched.
class PairSearch {
public:
    explicit PairSearch(const Pair& pair)
        : pair_(pair),
          receiver_word_(whole_word(pair.first)),
          field_word_(whole_word(pair.second)),
          compiled_(std::make_unique<Compiled>()) {}

    bool may_match(const std::unordered_set<std::string_view>& runs) const {
        return (!receiver_word_ || runs.contains(pair_.first)) && (!field_word_ || runs.contains(pair_.second));
    }

    const text::Regex& pattern() const {
        std::call_once(compiled_->once, [this] {
            compiled_->pattern =
                std::make_unique<text::Regex>("\\b" + text::escaped_literal(pair_.first) + "\\s*\\.\\s*" +
                                                  text::escaped_literal(pair_.second) + "\\b" + std::string(NOT_CALLED),
                                              "escaped Rust private-field expression", 0, text::Searches::few);
        });
        return *compiled_->pattern;
    }

private:
    struct Compiled {
        std::once_flag once;
        std::unique_ptr<text::Regex> pattern;
    };
    const Pair& pair_;
    bool receiver_word_;
    bool field_word_;
    std::unique_ptr<Compiled> compiled_;
};

// The pairs whose receiver and field are both made of ASCII word characters, by receiver and then field: in
// ASCII text such a pair's pattern matches exactly where a run of word characters equal to the receiver is
// followed by white space, one dot, white space and a run equal to the field, and the field by neither white space
// and `(` nor white space and `::`.
class AsciiPairs {
public:
    explicit AsciiPairs(const std::set<Pair>& pairs) {
        std::size_t index = 0;
        for (const auto& [receiver, field] : pairs) {
            if (ascii_word(receiver) && ascii_word(field)) by_receiver_[receiver].emplace(field, index);
            ++index;
        }
        covers_all_ = index == count();
    }

    // Whether every pair is one of these, so that ASCII text needs no other search.
    bool covers_all() const { return covers_all_; }

    // The starts of the matches of every pair in ASCII `code`, in ascending order. Matches of one pair do not
    // overlap: a run that ended the pair's previous match does not start another.
    std::vector<std::size_t> match_starts(std::string_view code) const {
        std::vector<std::size_t> starts;
        std::string_view previous;
        std::size_t previous_end = 0;
        std::size_t last_pair = NONE;  // the pair matched at the previous run, if it was matched there
        (void)common::for_each_word_run(code, [&](std::string_view run) {
            const auto start = static_cast<std::size_t>(run.data() - code.data());
            std::size_t matched = NONE;
            if (!previous.empty() && dotted_gap(code.substr(previous_end, start - previous_end)))
                matched = pair_of(previous, run);
            if (matched != NONE && called(code.substr(start + run.size()))) matched = NONE;
            if (matched != NONE && matched != last_pair) {
                starts.push_back(static_cast<std::size_t>(previous.data() - code.data()));
                last_pair = matched;
            } else {
                last_pair = NONE;
            }
            previous = run;
            previous_end = start + run.size();
        });
        return starts;
    }

private:
    static constexpr std::size_t NONE = static_cast<std::size_t>(-1);

    static bool ascii_word(std::string_view name) {
        return !name.empty() && std::all_of(name.begin(), name.end(), common::ascii_word);
    }

    // White space, one dot, white space.
    static bool dotted_gap(std::string_view gap) {
        std::size_t dots = 0;
        for (char c : gap) {
            if (c == '.') {
                ++dots;
            } else if (c != ' ' && (c < '\t' || c > '\r')) {
                return false;
            }
        }
        return dots == 1;
    }

    // White space, then an argument list or a turbofish: what follows a method's name in a call.
    static bool called(std::string_view after) {
        const std::string_view next = text::trim_leading_unicode_whitespace(after);
        return next.starts_with('(') || next.starts_with("::");
    }

    std::size_t pair_of(std::string_view receiver, std::string_view field) const {
        auto owner = by_receiver_.find(receiver);
        if (owner == by_receiver_.end()) return NONE;
        auto found = owner->second.find(field);
        return found == owner->second.end() ? NONE : found->second;
    }

    std::size_t count() const {
        std::size_t total = 0;
        for (const auto& [receiver, fields] : by_receiver_) total += fields.size();
        return total;
    }

    // Views into the pairs; each field maps to its pair's index.
    std::unordered_map<std::string_view, std::unordered_map<std::string_view, std::size_t>> by_receiver_;
    bool covers_all_ = false;
};

// Every observation's evidence, which lists every pair: one text that all of them share.
std::shared_ptr<const std::string> evidence_of(const std::set<Pair>& pairs) {
    json::Value listed = json::Value::array();
    for (const auto& [receiver, field] : pairs)
        listed.push(json::Value::Array{json::Value(receiver), json::Value(field)});
    json::Value evidence = json::Value::object();
    evidence.set("collector", common::collector_name(rule_runtime::RuleKind::DependencyContract, "rust").name);
    evidence.set("private_owner_fields", std::move(listed));
    evidence.set("scope", "dotted access whose receiver name matches the snake-case private-field owner");
    return std::make_shared<const std::string>(json::compact(evidence));
}

// The file's observation, when any of the pairs is accessed in it.
Result<std::optional<evidence::Observation>> file_private_field_accesses(
    const model::SourceModel& model, const std::string& path, const std::string& text,
    const std::vector<PairSearch>& searches, const AsciiPairs& ascii_pairs,
    const std::shared_ptr<const std::string>& evidence) {
    auto held = authored_code(model, path);
    if (!held.ok()) return fail(held.error());
    const std::string_view code = **held;
    if (searches.empty()) return std::optional<evidence::Observation>();
    std::vector<std::size_t> offsets;
    if (ascii_pairs.covers_all() && text::is_ascii(code)) {
        offsets = ascii_pairs.match_starts(code);
    } else {
        auto runs = word_runs(code);
        if (!runs.ok()) return fail(runs.error());
        for (const PairSearch& search : searches) {
            if (!search.may_match(*runs)) continue;
            auto searched = search.pattern().for_each_match(
                code, [&](const text::RegexMatch& match) { offsets.push_back(match.start()); });
            if (!searched.ok()) return fail(searched.error());
        }
    }
    if (offsets.empty()) return std::optional<evidence::Observation>();
    const std::size_t first = *std::min_element(offsets.begin(), offsets.end());
    evidence::Observation made =
        common::observation(path + "::foreign-private-field-accesses", common::location_at(path, text, first),
                            {{"forbidden_accesses", offsets.size()}}, json::Value());
    made.shared_evidence = evidence;
    return std::optional<evidence::Observation>(std::move(made));
}

}  // namespace

Result<Observations> rust_dependency_contract(const model::SourceModel& model, const input::Input& input) {
    const std::set<Pair> pairs = private_owner_fields(model);
    const std::vector<PairSearch> searches(pairs.begin(), pairs.end());
    const AsciiPairs ascii_pairs(pairs);
    const std::shared_ptr<const std::string> evidence = evidence_of(pairs);
    return common::observe_files(input.files, [&](const std::string& path, const std::string& text) {
        return file_private_field_accesses(model, path, text, searches, ascii_pairs, evidence);
    });
}

}  // namespace varkle::collectors::source
