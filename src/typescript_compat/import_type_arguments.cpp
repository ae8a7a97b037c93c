#include "typescript_compat/import_type_arguments.hpp"

#include <pcre2.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <string>
#include "sys/internal_error.hpp"

namespace varkle::typescript_compat {

namespace {

// A less-than sign, typeof, import, one quoted literal in parentheses and a greater-than sign, with white space
// between them. White space is the Unicode White_Space set, spelled out: the library's own \s also takes U+180E.
std::string import_type_argument_pattern() {
    const std::string ws =
        R"([\t\n\x0B\f\r\x20\x{85}\x{A0}\x{1680}\x{2000}-\x{200A}\x{2028}\x{2029}\x{202F}\x{205F}\x{3000}])";
    return "<" + ws + "*typeof" + ws + "+import" + ws + "*\\(" + ws + "*" +
           R"((?:"(?:\\.|[^"\\\r\n])*"|'(?:\\.|[^'\\\r\n])*'))" + ws + "*\\)" + ws + "*>";
}

// The compiled pattern, shared read-only by every thread once built.
class Pattern {
public:
    Pattern() {
        pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
        // "." and the literal's exclusions stop at a line feed only, whatever the library's default newline.
        pcre2_set_newline(context, PCRE2_NEWLINE_LF);
        int error = 0;
        PCRE2_SIZE offset = 0;
        const std::string pattern = import_type_argument_pattern();
        code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                              PCRE2_UTF | PCRE2_UCP | PCRE2_EXTENDED, &error, &offset, context);
        pcre2_compile_context_free(context);
        if (code_ == nullptr) internal_error("import type argument pattern does not compile");
    }
    ~Pattern() { pcre2_code_free(code_); }
    Pattern(const Pattern&) = delete;
    Pattern& operator=(const Pattern&) = delete;

    const pcre2_code* code() const { return code_; }

private:
    pcre2_code* code_;
};

const Pattern& import_type_argument() {
    static const Pattern pattern;
    return pattern;
}

class MatchData {
public:
    explicit MatchData(const pcre2_code* code) : data_(pcre2_match_data_create_from_pattern(code, nullptr)) {}
    ~MatchData() { pcre2_match_data_free(data_); }
    MatchData(const MatchData&) = delete;
    MatchData& operator=(const MatchData&) = delete;
    pcre2_match_data* get() { return data_; }

private:
    pcre2_match_data* data_;
};

// Whether the first character at or after `from` that is not Unicode white space is "(".
bool call_follows(std::string_view text, std::size_t from) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    auto index = static_cast<std::int32_t>(from);
    while (index < length) {
        UChar32 c = 0;
        U8_NEXT(bytes, index, length, c);
        if (c < 0 || !u_isUWhiteSpace(c)) return c == '(';
    }
    return false;
}

}  // namespace

std::vector<ByteRange> import_type_argument_ranges(std::string_view text) {
    std::vector<ByteRange> ranges;
    if (text.find("typeof") == std::string_view::npos) return ranges;  // the common case, without a search
    const pcre2_code* code = import_type_argument().code();
    MatchData match(code);
    const auto* subject = reinterpret_cast<PCRE2_SPTR>(text.data());
    std::size_t from = 0;
    while (from <= text.size()) {
        // The text is checked for valid UTF-8 on the first search only.
        const std::uint32_t options = from == 0 ? 0 : PCRE2_NO_UTF_CHECK;
        const int found = pcre2_match(code, subject, text.size(), from, options, match.get(), nullptr);
        if (found < 0) break;
        const PCRE2_SIZE* offsets = pcre2_get_ovector_pointer(match.get());
        const ByteRange range{offsets[0], offsets[1]};
        if (call_follows(text, range.end)) ranges.push_back(range);
        from = range.end;  // a match is never empty: it holds at least "<" and ">"
    }
    return ranges;
}

std::optional<std::string> compatibility_source(std::string_view text) {
    const std::vector<ByteRange> ranges = import_type_argument_ranges(text);
    if (ranges.empty()) return std::nullopt;
    std::string copy(text);
    auto line_break = [](char c) { return c == '\n' || c == '\r'; };
    for (const ByteRange& range : ranges) {
        for (std::size_t i = range.start; i < range.end; ++i) {
            if (!line_break(copy[i])) copy[i] = ' ';
        }
        copy[range.start] = '<';
        copy[range.end - 1] = '>';
        for (std::size_t i = range.start + 1; i + 1 < range.end; ++i) {
            if (!line_break(copy[i])) {
                copy[i] = 'T';
                break;
            }
        }
    }
    return copy;
}

}  // namespace varkle::typescript_compat
