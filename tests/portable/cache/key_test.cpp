// The facts-cache key and payload digest: every input that can change a file's facts changes the key, and the
// digests are the framed SHA-256 over the fixed tags.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "input/digest.hpp"
#include "policy/registry.hpp"
#include "portable/cache/identity.hpp"
#include "portable/cache/key.hpp"

namespace varkle::portable::cache {
namespace {

TEST(FactsCacheKey, EveryInputChangesTheKey) {
    policy::Registry python = *policy::registry("python-v1");
    policy::Registry typescript = *policy::registry("typescript-v1");
    // The fields are in declaration order: functions, parameters, lines, comments, tokens,
    // classes. This is the same order the byte string below encodes.
    const RuleNeeds needs{true, true, true, false, false, true};
    std::set<std::string> keys = {
        fact_cache_key("a.py", "x = 1\n", python, needs),
        fact_cache_key("a.py", "x = 1\n", typescript, needs),
        fact_cache_key("b.py", "x = 1\n", python, needs),
        fact_cache_key("a.py", "x = 2\n", python, needs),
    };
    // The four keys above differ by registry, path or source. Flipping each flag alone adds six
    // more, so 10 distinct keys means no two inputs collide.
    for (int flag = 0; flag < 6; ++flag) {
        RuleNeeds changed = needs;
        bool* flags[] = {&changed.functions, &changed.parameters, &changed.lines,
                         &changed.comments,  &changed.tokens,     &changed.classes};
        *flags[flag] = !*flags[flag];
        keys.insert(fact_cache_key("a.py", "x = 1\n", python, changed));
    }
    EXPECT_EQ(keys.size(), 10u);

    // The length is given so that the zero bytes stay in the string; these bytes are the six flags
    // above, with 1 for true.
    const std::string bytes("\x01\x01\x01\x00\x00\x01", 6);
    const std::string key = fact_cache_key("a.py", "x = 1\n", python, needs);
    // The key is the digest over implementation identity, language, path, flags and source, in
    // that order.
    EXPECT_EQ(key, input::digest({implementation_identity(), "python", "a.py", bytes, "x = 1\n"}));
    EXPECT_EQ(analysis_digest(key, "{}"), input::digest({"portable-fact-payload-v1", key, "{}"}));
    // Entries are spread over folders named by the key's first two characters.
    EXPECT_EQ(fact_cache_relative_path(key), "portable-facts-v1/" + key.substr(0, 2) + "/" + key + ".json");
    EXPECT_EQ(implementation_identity().size(), 64u);
}

}  // namespace
}  // namespace varkle::portable::cache
