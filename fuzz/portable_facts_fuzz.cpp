// The facts of one Python or TypeScript file (first line: the extension) under every rule need: parse,
// compatibility retry and extraction.

#include "fuzz_support.hpp"
#include "portable/analysis.hpp"

using namespace varkle;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto source = fuzz::source_input(fuzz::text_of(data, size));
    if (!source || !source->extension->grammar) return 0;
    static portable::ParserPool pool;
    const portable::RuleNeeds needs{true, true, true, true, true, true};
    (void)portable::analyze_source(source->path, source->text, *source->registry, needs, pool);
    return 0;
}
