// The code-only text of a file of any language (first line: the extension): it must keep the byte length, every
// line feed and the UTF-8 validity of the file.

#include "collectors/syntax/code_only.hpp"
#include "fuzz_support.hpp"
#include "text/utf8.hpp"

using namespace varkle;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto source = fuzz::source_input(fuzz::text_of(data, size));
    if (!source) return 0;
    const auto code = collectors::syntax::code_only(source->path, source->text);
    if (!code) return 0;
    fuzz::require(code->size() == source->text.size(), "code-only text changed the length");
    for (std::size_t i = 0; i < code->size(); ++i)
        fuzz::require(((*code)[i] == '\n') == (source->text[i] == '\n'), "code-only text moved a line feed");
    fuzz::require(text::valid_utf8(*code), "code-only text broke UTF-8");
    return 0;
}
