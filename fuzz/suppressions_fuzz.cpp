// Suppression directives of one source file of any language (first line: the extension), found, validated and
// tied to their declarations.

#include <map>

#include "fuzz_support.hpp"
#include "suppressions/parse.hpp"

using namespace varkle;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto source = fuzz::source_input(fuzz::text_of(data, size));
    if (!source) return 0;
    const std::map<std::string, std::string> files = {{source->path, std::string(source->text)}};
    (void)suppressions::parse(files, *source->registry);
    return 0;
}
