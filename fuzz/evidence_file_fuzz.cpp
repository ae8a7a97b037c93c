// Provider evidence files: the strict reader, then every validation against one captured Python scan whose
// input digest the seeds carry, so that mutations get past the header checks.

#include "evidence/parse.hpp"
#include "evidence/validate.hpp"
#include "fuzz_support.hpp"
#include "input/input.hpp"
#include "policy/parse.hpp"
#include "sys/files.hpp"

using namespace varkle;

namespace {

// Reads the bundled Python policy and selects all of its groups, so that validation can reach
// every rule the pack defines.
input::Input scanned_input() {
    const auto& registry = fuzz::pack(policy::Language::Python);
    const auto text = sys::read_file(VARKLE_SOURCE_DIR "/policies/python-v1.json");
    fuzz::require(text.ok(), "the reference Python policy does not read");
    policy::SelectionOptions options;
    options.all_groups = true;
    auto policy = policy::parse_with_selection(*text, registry, options);
    fuzz::require(policy.ok(), "the reference Python policy does not parse");
    input::Input input;
    input.policy = std::move(*policy);
    std::string invoice;
    // Sixty lines of the same shape, the first being "    value_1 = compute(é, x)\n", so the file
    // holds a multi-byte character and enough lines for locations to range over.
    for (int line = 1; line <= 60; ++line) invoice += "    value_" + std::to_string(line) + " = compute(\u00e9, x)\n";
    input.files = {{"billing/invoice.py", invoice}, {"billing/__init__.py", ""}};
    input.digest = "5f0c6c1b8a3e4d2f9a7b6c5d4e3f2a1b0c9d8e7f6a5b4c3d2e1f0a9b8c7d6e5f";
    input.mode = input::WORKING_TREE_MODE;
    return input;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Static, so the policy is read and parsed once, at the first input, and every later input is
    // validated against the same scan.
    static const input::Input input = scanned_input();
    const auto bundle = evidence::parse(fuzz::text_of(data, size));
    // Only a bundle the strict reader accepts reaches validation. Validation errors are expected
    // outcomes here; only a crash counts.
    if (!bundle) return 0;
    (void)evidence::validate(*bundle, input, fuzz::pack(policy::Language::Python));
    return 0;
}
