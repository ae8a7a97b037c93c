// Policy files: the read that finds the pack, then the strict read, every validation and the group selection.

#include "fuzz_support.hpp"
#include "policy/parse.hpp"
#include "policy/policy_read.hpp"

using namespace varkle;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text_of(data, size);
    const auto registry = policy::registry_for_policy(text);
    if (!registry) return 0;
    policy::SelectionOptions all;
    all.all_groups = true;
    for (const policy::SelectionOptions& options : {policy::SelectionOptions{}, all})
        (void)policy::parse_with_selection(text, *registry, options);
    return 0;
}
