// Single Rust literals, as policy and evidence texts and attribute arguments hand them over.

#include "fuzz_support.hpp"
#include "rust/literal.hpp"

using namespace varkle;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::text_of(data, size);
    (void)rust::read_literal(text);
    (void)rust::string_value(text);
    return 0;
}
