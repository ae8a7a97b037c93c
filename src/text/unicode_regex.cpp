/*
 * Rewrites the program's patterns so that \s, \S, \w, \W, \b and \B use Unicode properties,
 * compiles them with PCRE2 in UTF and UCP mode, and searches with match data owned by the calling
 * thread. A pattern that cannot be rewritten or compiled raises std::logic_error with the caller's
 * invariant text; a failed search raises std::runtime_error with the library's message.
 */
#include "text/unicode_regex.hpp"

#include <pcre2.h>

#include <new>
#include <stdexcept>

namespace varkle::text {
namespace {

// Owns one PCRE2 object and frees it with the matching function.
template <typename T, void (*Free)(T*)>
struct Owned {
    T* ptr = nullptr;
    Owned() = default;
    explicit Owned(T* p) : ptr(p) {}
    ~Owned() {
        if (ptr != nullptr) Free(ptr);
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    // Frees the held object, if any, before taking the new one; null means nothing is owned.
    void reset(T* p) {
        if (ptr != nullptr) Free(ptr);
        ptr = p;
    }
};

constexpr std::string_view WORD_ITEMS = R"(\p{Alphabetic}\p{M}\p{Nd}\p{Pc}\p{Join_Control})";

std::string word_class(bool negated) {
    return std::string(negated ? "[^" : "[") + std::string(WORD_ITEMS) + "]";
}

// A boundary holds where exactly one side is a word character; a negative look-around succeeds at
// the subject's ends, so they count as non-word. The negated form wants both sides alike.
std::string boundary(bool negated) {
    std::string word = word_class(false);
    if (negated) return "(?:(?<=" + word + ")(?=" + word + ")|(?<!" + word + ")(?!" + word + "))";
    return "(?:(?<=" + word + ")(?!" + word + ")|(?<!" + word + ")(?=" + word + "))";
}

// Thrown only while rewriting; the constructor replaces it with one carrying the invariant text.
[[noreturn]] void unsupported(std::string_view pattern) {
    throw std::logic_error("unsupported construct in regular expression: " + std::string(pattern));
}

// Match data is kept per thread and grown to the largest pattern met, so concurrent searches never share it.
pcre2_match_data* thread_match_data(std::uint32_t pairs) {
    thread_local Owned<pcre2_match_data, pcre2_match_data_free> data;
    // Replaced only when it has fewer pairs than asked: a 2-group pattern needs 3, and a later
    // 1-group pattern reuses them.
    if (data.ptr == nullptr || pcre2_get_ovector_count(data.ptr) < pairs) {
        data.reset(pcre2_match_data_create(pairs, nullptr));
        if (data.ptr == nullptr) throw std::bad_alloc();
    }
    return data.ptr;
}

std::string pcre2_message(int code) {
    PCRE2_UCHAR buffer[256];
    int length = pcre2_get_error_message(code, buffer, sizeof buffer);
    if (length < 0) return "error " + std::to_string(code);
    return std::string(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
}

}  // namespace

std::string unicode_pattern(std::string_view pattern, bool extended) {
    std::string out;
    bool in_class = false;
    bool class_start = false;  // just after "[" or "[^": a "]" here is a literal
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        bool at_class_start = class_start;
        class_start = false;
        // A backslash ending the pattern is no escape and is copied below as it stands.
        if (c == '\\' && i + 1 < pattern.size()) {
            char e = pattern[++i];
            switch (e) {
                case 's': out += R"(\p{White_Space})"; break;
                case 'S': out += R"(\P{White_Space})"; break;
                case 'w': out += in_class ? std::string(WORD_ITEMS) : word_class(false); break;
                case 'W':
                    // A complement cannot be written as bare items inside a class, so \W there is
                    // rejected.
                    if (in_class) unsupported(pattern);
                    out += word_class(true);
                    break;
                case 'b':
                case 'B':
                    if (in_class) {  // a backspace inside a class
                        out += '\\';
                        out += e;
                    } else {
                        out += boundary(e == 'B');
                    }
                    break;
                case 'Q': unsupported(pattern);
                // Other escapes keep their backslash, so \[ never opens a class and \] never
                // closes one.
                default:
                    out += '\\';
                    out += e;
            }
            continue;
        }
        if (in_class) {
            // Copied whole so the ] of [:alpha:] does not end the enclosing class; one without
            // ":]" is rejected.
            if (c == '[' && i + 1 < pattern.size() && pattern[i + 1] == ':') {
                auto close = pattern.find(":]", i + 2);
                if (close == std::string_view::npos) unsupported(pattern);
                out.append(pattern.substr(i, close + 2 - i));
                i = close + 1;
                continue;
            }
            if (c == ']' && !at_class_start) in_class = false;
            // A caret straight after the opening bracket keeps the class start, so in [^]a] the
            // first ] is still literal.
            if (c == '^' && at_class_start && out.back() == '[') class_start = true;
            out += c;
            continue;
        }
        // In extended mode a # outside a class drops the rest of its line but keeps the line feed,
        // so a bracket or backslash in the comment never changes the scan's state.
        if (extended && c == '#') {
            auto line_end = pattern.find('\n', i);
            if (line_end == std::string_view::npos) return out;
            i = line_end;
            out += '\n';
            continue;
        }
        if (c == '[') {
            in_class = true;
            class_start = true;
        }
        out += c;
    }
    return out;
}

UnicodeRegex::UnicodeRegex(std::string_view pattern, const char* invariant, RegexOptions options) : code_(nullptr) {
    std::string translated;
    try {
        translated = unicode_pattern(pattern, options.extended);
    } catch (const std::logic_error&) {
        throw std::logic_error(invariant);
    }
    Owned<pcre2_compile_context, pcre2_compile_context_free> context(pcre2_compile_context_create(nullptr));
    if (context.ptr == nullptr) throw std::bad_alloc();
    pcre2_set_newline(context.ptr, PCRE2_NEWLINE_LF);
    // DOLLAR_ENDONLY makes $ match only at the very end, not before a final line feed.
    std::uint32_t flags = PCRE2_UTF | PCRE2_UCP | PCRE2_DOLLAR_ENDONLY | PCRE2_NEVER_BACKSLASH_C;
    if (options.extended) flags |= PCRE2_EXTENDED;
    int error = 0;
    PCRE2_SIZE offset = 0;
    code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(translated.data()), translated.size(), flags, &error, &offset,
                          context.ptr);
    if (code_ == nullptr) throw std::logic_error(invariant);
}

UnicodeRegex::~UnicodeRegex() { pcre2_code_free(static_cast<pcre2_code*>(code_)); }

std::optional<RegexMatch> UnicodeRegex::find_at(std::string_view subject, std::size_t from) const {
    auto* code = static_cast<pcre2_code*>(code_);
    std::uint32_t captures = 0;
    // Read at every call; the match data needs one pair more than the groups, for the whole match.
    pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &captures);
    pcre2_match_data* data = thread_match_data(captures + 1);
    int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), from, 0, data, nullptr);
    if (rc == PCRE2_ERROR_NOMATCH) return std::nullopt;
    if (rc < 0) throw std::runtime_error("regular expression match failed: " + pcre2_message(rc));
    PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
    RegexMatch match;
    match.groups.reserve(captures + 1);
    for (std::uint32_t i = 0; i <= captures; ++i) {
        if (ovector[2 * i] == PCRE2_UNSET) match.groups.push_back({});
        else match.groups.push_back({ovector[2 * i], ovector[2 * i + 1], true});
    }
    return match;
}

std::vector<RegexMatch> UnicodeRegex::find_all(std::string_view subject) const {
    std::vector<RegexMatch> matches;
    for_each_match(subject, [&](const RegexMatch& match) { matches.push_back(match); });
    return matches;
}

std::size_t UnicodeRegex::next_character(std::string_view subject, std::size_t offset) {
    ++offset;
    while (offset < subject.size() && (static_cast<unsigned char>(subject[offset]) & 0xC0) == 0x80) ++offset;
    return offset;
}

}  // namespace varkle::text
