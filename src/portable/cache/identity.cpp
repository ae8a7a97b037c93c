#include "portable/cache/identity.hpp"

#include <array>
#include <string_view>

#include "input/digest.hpp"
#include "sys/embedded.hpp"

namespace varkle::portable::cache {
namespace {

// Every embedded source that can change a file's facts or how they are stored: the analysis with its records
// and this cache, the compatibility parse, the parser and tree-walk wrappers, the text helpers they use, the
// JSON reader and writer of the records, and the location record. The lock file pins the grammar versions, and
// the patch beside it changes one grammar's scanner.
constexpr std::array<std::string_view, 7> ANALYSIS_SOURCES = {
    "src/json/",    "src/portable/",   "src/report/model/location.",
    "src/text/",    "src/treesitter/", "src/typescript_compat/",
    "third_party/",
};

bool analysis_source(std::string_view path) {
    for (std::string_view prefix : ANALYSIS_SOURCES) {
        if (path.starts_with(prefix)) return true;
    }
    return false;
}

}  // namespace

const std::string& implementation_identity() {
    static const std::string identity = [] {
        input::Digest digest;
        digest.part("portable-facts-v1");
        for (const embedded::Entry& entry : embedded::all()) {
            if (!analysis_source(entry.path)) continue;
            digest.part(entry.path);
            digest.part(entry.bytes);
        }
        return digest.finish();
    }();
    return identity;
}

}  // namespace varkle::portable::cache
