/*
 * Tallies, for every captured file, the member accesses that a ReceiverAccess finds in the model's
 * code-only text, and hands each tally to the caller's observe callback in path order. Files are
 * tallied in parallel through ordered_map. A pure ASCII text is scanned by hand with the access's
 * member_end, and any other text is searched with its regex. owned_receiver decides which
 * receivers count as foreign.
 */
#include "collectors/source/lexical.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "collectors/common/file_entries.hpp"
#include "collectors/common/word_runs.hpp"
#include "parallel/ordered_map.hpp"
#include "text/utf8.hpp"

namespace varkle::collectors::source {

bool owned_receiver(std::string_view receiver) {
    return std::find(OWNED_RECEIVERS.begin(), OWNED_RECEIVERS.end(), receiver) != OWNED_RECEIVERS.end();
}

Result<model::SharedText> authored_code(const model::SourceModel& model, const std::string& path) {
    auto found = model.code_by_path.find(path);
    if (found == model.code_by_path.end()) return fail("missing authored code for " + path);
    return found->second.text();
}

namespace {

void count(std::size_t start, std::string_view receiver, ReceiverTally& tally) {
    // The post-increment tests the old count, so first is set only by the first match: a total of
    // 0 records start and becomes 1.
    if (tally.total++ == 0) tally.first = start;
    // The && short-circuits, so an owned receiver never touches foreign and first_foreign stays at
    // the first non-owned match.
    if (!owned_receiver(receiver) && tally.foreign++ == 0) tally.first_foreign = start;
}

using common::ascii_word;

// The access's matches in ASCII code, where a word character is an ASCII one: a receiver is a whole run of them
// that starts with no digit, and a run inside a match starts none.
ReceiverTally ascii_tally(std::string_view code, const ReceiverAccess& access) {
    ReceiverTally tally;
    std::size_t at = 0;
    while (at < code.size()) {
        // Only the start of a run of word characters is tried, so each run is considered once and
        // never from its middle.
        if (!ascii_word(code[at]) || (at > 0 && ascii_word(code[at - 1]))) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < code.size() && ascii_word(code[end])) ++end;
        std::size_t dot = end;
        if (dot < code.size() && code[dot] == '?') ++dot;
        std::optional<std::size_t> matched;
        // A run that starts with a digit cannot be a receiver. An optional '?' must then be
        // followed by a dot before member_end is asked.
        if (common::ascii_name_start(code[at]) && dot < code.size() && code[dot] == '.')
            matched = access.member_end(code, dot + 1);
        if (matched) count(at, code.substr(at, end - at), tally);
        // After a match, scanning resumes where the member ends, so the member's own name is never
        // read as a receiver. Otherwise the whole run is skipped.
        at = matched ? *matched : end;
    }
    return tally;
}

Result<ReceiverTally> tally_file(const model::SourceModel& model, const std::string& path,
                                 const ReceiverAccess& access) {
    auto held = authored_code(model, path);
    if (!held.ok()) return fail(held.error());
    const std::string_view code = **held;
    // For ASCII text the hand scan replaces the regex.
    if (text::is_ascii(code)) return ascii_tally(code, access);
    ReceiverTally tally;
    auto searched = access.pattern.for_each_match(
        code, [&](const text::RegexMatch& match) { count(match.start(), match.text(code, 1), tally); });
    if (!searched.ok()) return fail(searched.error());
    return tally;
}

}  // namespace

Result<Observations> observe_receivers(const model::SourceModel& model, const input::Input& input,
                                       const ReceiverAccess& access, const ObserveTally& observe) {
    using common::FileEntry;
    const std::vector<const FileEntry*> files = common::file_entries(input.files);
    // Files are tallied on every core; the first failure in path order wins.
    std::vector<std::optional<Result<ReceiverTally>>> tallies =
        parallel::ordered_map<std::optional<Result<ReceiverTally>>>(
            files, [] { return 0; },
            [&](int, const FileEntry* file) {
                return std::optional<Result<ReceiverTally>>(tally_file(model, file->first, access));
            });
    Observations made;
    for (std::size_t i = 0; i < files.size(); ++i) {
        // The first failure in path order is returned. Files before it have already been passed to
        // observe.
        if (!tallies[i]->ok()) return fail(tallies[i]->error());
        observe(files[i]->first, files[i]->second, tallies[i]->value(), made);
    }
    return made;
}

}  // namespace varkle::collectors::source
