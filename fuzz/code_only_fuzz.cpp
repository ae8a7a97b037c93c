// The code-only text of a file of any language (first line: the extension): it must keep the byte length, every
// line feed and the UTF-8 validity of the file. A Rust file that parses must get the same text from its tokens,
// and every node's token text written with literals blanked must be the code-only text of its token text.

#include "collectors/syntax/code_only.hpp"
#include "fuzz_support.hpp"
#include "rust/parser.hpp"
#include "rust/printer.hpp"
#include "rust/walk.hpp"
#include "text/utf8.hpp"

using namespace varkle;

namespace {

void check_rust_shortcuts(std::string_view text, const std::string& code) {
    const rust::ParseResult parsed = rust::parse_file_in_place(text);
    if (!parsed) return;
    const rust::File& file = *parsed.file();
    fuzz::require(collectors::syntax::rust_code_only(file) == code, "code-only text from tokens differs");
    rust::walk(file.root(), [&](const rust::Node& node, const rust::Node*, rust::Role) {
        std::string blanked;
        rust::append_token_text(file, &node, blanked, rust::LiteralText::Blanked);
        fuzz::require(blanked == collectors::syntax::rust_code_only(rust::token_text(file, &node)),
                      "blanked token text differs from the code-only token text");
        return rust::Visit::Enter;
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto source = fuzz::source_input(fuzz::text_of(data, size));
    if (!source) return 0;
    const auto code = collectors::syntax::code_only(source->path, source->text);
    if (!code) return 0;
    fuzz::require(code->size() == source->text.size(), "code-only text changed the length");
    for (std::size_t i = 0; i < code->size(); ++i)
        fuzz::require(((*code)[i] == '\n') == (source->text[i] == '\n'), "code-only text moved a line feed");
    fuzz::require(text::valid_utf8(*code), "code-only text broke UTF-8");
    if (!source->extension->grammar) check_rust_shortcuts(source->text, *code);
    return 0;
}
