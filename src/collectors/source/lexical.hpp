#pragma once
// What the lexical source collectors share: the code-only text of a captured file, the receivers that count as
// the accessing class's own, and the per-file tally of accesses through them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "collectors/common/observation.hpp"
#include "collectors/model/source_model.hpp"
#include "input/input.hpp"
#include "sys/result.hpp"
#include "text/regex.hpp"

namespace varkle::collectors::source {

using common::Observations;

// The names an access through which counts as the class's own, in the order evidence lists them.
inline constexpr std::array<std::string_view, 5> OWNED_RECEIVERS = {"self", "cls", "this", "Self", "super"};

bool owned_receiver(std::string_view receiver);

// The model's code-only text of a captured path. The model is built from the same capture, so a missing text
// is an inconsistency between the two, reported as the rule's error.
Result<model::SharedText> authored_code(const model::SourceModel& model, const std::string& path);

// The matches of a pattern whose group 1 is an access's receiver, over one whole code-only text.
struct ReceiverTally {
    std::uint64_t total = 0;
    std::uint64_t foreign = 0;  // receivers that are not owned
    std::size_t first = 0;      // start of the first match, when there is one
    std::size_t first_foreign = 0;
};

// An access pattern whose group 1 is a receiver name that no word character precedes, followed by an optional
// '?' and a dot, then by what `member_end` accepts. `member_end` reads ASCII code from just after the dot and
// answers where the match ends, or nothing when it does not match there; ASCII code is read with it alone.
struct ReceiverAccess {
    const text::Regex& pattern;
    std::optional<std::size_t> (*member_end)(std::string_view code, std::size_t after_dot);
};

// For every captured file in path order, the tally of the access over the file's code-only text, handed to
// `observe` with the path and the file's own text; `observe` appends the file's observation, if it has one.
using ObserveTally =
    std::function<void(const std::string& path, std::string_view text, const ReceiverTally&, Observations&)>;
Result<Observations> observe_receivers(const model::SourceModel& model, const input::Input& input,
                                       const ReceiverAccess& access, const ObserveTally& observe);

}  // namespace varkle::collectors::source
