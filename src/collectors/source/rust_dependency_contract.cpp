#include "collectors/source/rust_dependency_contract.hpp"

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "collectors/common/collector_names.hpp"
#include "collectors/common/file_entries.hpp"
#include "collectors/common/location_at.hpp"
#include "collectors/common/simple_names.hpp"
#include "collectors/source/lexical.hpp"
#include "parallel/ordered_map.hpp"
#include "text/regex.hpp"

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

const text::Regex& word_run() {
    static const text::Regex PATTERN(R"(\w+)", "valid word-run expression");
    return PATTERN;
}

bool ascii_word_byte(unsigned char byte) {
    return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || byte == '_';
}

// Every maximal run of word characters of a text. The text is cut at ASCII characters that are not word
// characters, which end every run; only pieces holding other characters need the Unicode classes of the regular
// expression, so the common all-ASCII piece costs no search.
Result<std::unordered_set<std::string_view>> word_runs(std::string_view text) {
    std::unordered_set<std::string_view> runs;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80 && !ascii_word_byte(byte)) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        bool ascii = true;
        for (; i < text.size(); ++i) {
            const auto next = static_cast<unsigned char>(text[i]);
            if (next < 0x80 && !ascii_word_byte(next)) break;
            ascii = ascii && next < 0x80;
        }
        const std::string_view piece = text.substr(start, i - start);
        if (ascii) {
            runs.insert(piece);
            continue;
        }
        auto searched =
            word_run().for_each_match(piece, [&](const text::RegexMatch& match) { runs.insert(match.text(piece, 0)); });
        if (!searched.ok()) return fail(searched.error());
    }
    return runs;
}

bool whole_word(std::string_view name) {
    static const text::Regex PATTERN(R"(^\w+$)", "valid whole-word expression");
    auto found = PATTERN.search(name);
    return found.ok() && found->has_value();
}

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
            compiled_->pattern = std::make_unique<text::Regex>("\\b" + text::escaped_literal(pair_.first) +
                                                                   "\\s*\\.\\s*" + text::escaped_literal(pair_.second) +
                                                                   "\\b",
                                                               "escaped Rust private-field expression", 0,
                                                               text::Searches::few);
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

json::Value evidence_of(const std::set<Pair>& pairs) {
    json::Value listed = json::Value::array();
    for (const auto& [receiver, field] : pairs)
        listed.push(json::Value::Array{json::Value(receiver), json::Value(field)});
    json::Value evidence = json::Value::object();
    evidence.set("collector", common::collector_name(rule_runtime::RuleKind::DependencyContract, "rust").name);
    evidence.set("private_owner_fields", std::move(listed));
    evidence.set("scope", "dotted access whose receiver name matches the snake-case private-field owner");
    return evidence;
}

// The file's observation, when any of the pairs is accessed in it.
Result<std::optional<evidence::Observation>> file_private_field_accesses(const model::SourceModel& model,
                                                                        const std::string& path,
                                                                        const std::string& text,
                                                                        const std::vector<PairSearch>& searches,
                                                                        const json::Value& evidence) {
    auto code = authored_code(model, path);
    if (!code.ok()) return fail(code.error());
    if (searches.empty()) return std::optional<evidence::Observation>();
    auto runs = word_runs(*code);
    if (!runs.ok()) return fail(runs.error());
    std::vector<std::size_t> offsets;
    for (const PairSearch& search : searches) {
        if (!search.may_match(*runs)) continue;
        auto searched = search.pattern().for_each_match(
            *code, [&](const text::RegexMatch& match) { offsets.push_back(match.start()); });
        if (!searched.ok()) return fail(searched.error());
    }
    if (offsets.empty()) return std::optional<evidence::Observation>();
    const std::size_t first = *std::min_element(offsets.begin(), offsets.end());
    return std::optional<evidence::Observation>(common::observation(
        path + "::foreign-private-field-accesses", common::location_at(path, text, first),
        {{"forbidden_accesses", offsets.size()}}, evidence));
}

}  // namespace

Result<Observations> rust_dependency_contract(const model::SourceModel& model, const input::Input& input) {
    using common::FileEntry;
    const std::set<Pair> pairs = private_owner_fields(model);
    const std::vector<PairSearch> searches(pairs.begin(), pairs.end());
    const json::Value evidence = evidence_of(pairs);
    const std::vector<const FileEntry*> files = common::file_entries(input.files);
    // Files are searched on every core; the first failure in path order wins.
    using Found = std::optional<Result<std::optional<evidence::Observation>>>;
    std::vector<Found> found = parallel::ordered_map<Found>(files, [] { return 0; }, [&](int, const FileEntry* file) {
        return Found(file_private_field_accesses(model, file->first, file->second, searches, evidence));
    });
    Observations made;
    for (Found& file : found) {
        if (!file->ok()) return fail(file->error());
        if (file->value()) made.push_back(std::move(*file->value()));
    }
    return made;
}

}  // namespace varkle::collectors::source
