#include "text/regex.hpp"

#include <array>
#include <new>
#include <string>

#include "sys/internal_error.hpp"
#include "sys/thread_owned.hpp"
#include "text/utf8.hpp"

namespace varkle::text {

namespace {

struct FreeCompileContext {
    void operator()(pcre2_compile_context* context) const { pcre2_compile_context_free(context); }
};

struct FreeMatchData {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};

// Match data of the calling thread with room for at least `pairs` offset pairs, kept between searches so
// that a search allocates only when its pattern has more groups than any before it on this thread.
pcre2_match_data* thread_match_data(std::uint32_t pairs) {
    struct MatchData {
        std::unique_ptr<pcre2_match_data, FreeMatchData> data;
        std::uint32_t capacity = 0;
    };
    static sys::ThreadOwned<MatchData> owned;
    MatchData& mine = owned.get();
    if (pairs > mine.capacity) {
        mine.data.reset(pcre2_match_data_create(pairs, nullptr));
        if (!mine.data) throw std::bad_alloc();
        mine.capacity = pairs;
    }
    return mine.data.get();
}

std::string error_message(int code) {
    std::array<PCRE2_UCHAR, 256> buffer{};
    const int length = pcre2_get_error_message(code, buffer.data(), buffer.size());
    if (length < 0) return "regular expression match failed with code " + std::to_string(code);
    return std::string(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(length));
}

constexpr std::string_view WORD_ITEMS = R"(\p{Alphabetic}\p{M}\p{Nd}\p{Pc}\p{Join_Control})";

std::string word_class(bool negated) { return std::string(negated ? "[^" : "[") + std::string(WORD_ITEMS) + "]"; }

// PCRE2's own \b and \w leave out marks and joiners, and its \s takes U+180E; look-arounds over the word
// class give the boundary instead.
std::string boundary(bool negated) {
    const std::string word = word_class(false);
    if (negated) return "(?:(?<=" + word + ")(?=" + word + ")|(?<!" + word + ")(?!" + word + "))";
    return "(?:(?<=" + word + ")(?!" + word + ")|(?<!" + word + ")(?=" + word + "))";
}

[[noreturn]] void inexpressible(std::string_view pattern) {
    internal_error("regular expression construct without a Unicode spelling: " + std::string(pattern));
}

}  // namespace

std::string escaped_literal(std::string_view text) {
    std::string pattern;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool ascii_alphanumeric =
            (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
        if (byte < 0x80 && !ascii_alphanumeric) pattern += '\\';
        pattern += c;
    }
    return pattern;
}

std::string unicode_pattern(std::string_view pattern) {
    std::string out;
    bool in_class = false;
    bool class_start = false;  // just after "[" or "[^": a "]" here is a literal
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        const bool at_class_start = class_start;
        class_start = false;
        if (c == '\\' && i + 1 < pattern.size()) {
            const char e = pattern[++i];
            switch (e) {
                case 's': out += R"(\p{White_Space})"; break;
                case 'S': out += R"(\P{White_Space})"; break;
                case 'w': out += in_class ? std::string(WORD_ITEMS) : word_class(false); break;
                case 'W':
                    if (in_class) inexpressible(pattern);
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
                case 'Q': inexpressible(pattern);
                default: out += '\\'; out += e;
            }
            continue;
        }
        if (in_class) {
            if (c == '[' && i + 1 < pattern.size() && pattern[i + 1] == ':') {  // a POSIX class such as [:alpha:]
                const auto close = pattern.find(":]", i + 2);
                if (close == std::string_view::npos) inexpressible(pattern);
                out.append(pattern.substr(i, close + 2 - i));
                i = close + 1;
                continue;
            }
            if (c == ']' && !at_class_start) in_class = false;
            if (c == '^' && at_class_start && out.back() == '[') class_start = true;
            out += c;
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

Regex::Regex(std::string_view pattern, const char* invariant, std::uint32_t match_limit, Searches searches) {
    std::string spelled;
    try {
        spelled = unicode_pattern(pattern);
    } catch (const InternalError&) {
        internal_error(invariant);
    }
    std::unique_ptr<pcre2_compile_context, FreeCompileContext> compile(pcre2_compile_context_create(nullptr));
    if (!compile) internal_error(invariant);
    pcre2_set_newline(compile.get(), PCRE2_NEWLINE_LF);
    auto compiled = [&](std::uint32_t options) {
        int error = 0;
        PCRE2_SIZE offset = 0;
        pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(spelled.data()), spelled.size(),
                                         PCRE2_UTF | PCRE2_UCP | PCRE2_DOLLAR_ENDONLY | options, &error, &offset,
                                         compile.get());
        if (code == nullptr) internal_error(invariant);
        return code;
    };
    code_.reset(compiled(PCRE2_MATCH_INVALID_UTF));
    valid_code_.reset(compiled(0));
    // Machine code for both forms, several times faster than the interpreter. The compiled code counts its
    // match limit in its own units, so a pattern with a cap of its own keeps the interpreter and its exact
    // limit. Where the machine code cannot be made the interpreter serves.
    if (match_limit == 0 && searches == Searches::many) {
        jit_ = pcre2_jit_compile(code_.get(), PCRE2_JIT_COMPLETE) == 0 &&
               pcre2_jit_compile(valid_code_.get(), PCRE2_JIT_COMPLETE) == 0;
    }
    std::uint32_t groups = 0;
    pcre2_pattern_info(code_.get(), PCRE2_INFO_CAPTURECOUNT, &groups);
    pairs_ = groups + 1;
    if (match_limit != 0) {
        context_.reset(pcre2_match_context_create(nullptr));
        if (!context_) throw std::bad_alloc();
        pcre2_set_match_limit(context_.get(), match_limit);
    }
}

Result<std::optional<RegexMatch>> Regex::find_at(std::string_view subject, std::size_t from) const {
    const bool boundary = from >= subject.size() || !continues_character(subject[from]);
    return find_from(subject, from, boundary && valid_subject(subject));
}

bool Regex::valid_subject(std::string_view subject) { return valid_utf8(subject); }

Result<bool> Regex::match_into(std::string_view subject, std::size_t from, bool valid, RegexMatch& match) const {
    pcre2_match_data* data = thread_match_data(pairs_);
    const pcre2_code* code = valid ? valid_code_.get() : code_.get();
    const auto run = [&](std::uint32_t options) {
        return pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), from,
                           (valid ? PCRE2_NO_UTF_CHECK : 0) | options, data, context_.get());
    };
    int rc = run(0);
    // The machine code's limits are its own (a fixed stack, its own count of steps): a search it cannot finish
    // is answered by the interpreter, so a result never depends on which of the two ran.
    if (jit_ && rc < 0 && rc != PCRE2_ERROR_NOMATCH) rc = run(PCRE2_NO_JIT);
    if (rc == PCRE2_ERROR_NOMATCH) return false;
    // Zero would mean too few offset pairs, which the match data is sized never to have.
    if (rc <= 0) return fail(error_message(rc));
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
    match.groups.resize(pairs_);
    for (std::uint32_t i = 0; i < pairs_; ++i) {
        if (ovector[2 * i] == PCRE2_UNSET) {
            match.groups[i] = RegexSpan{};
        } else {
            match.groups[i] = RegexSpan{ovector[2 * i], ovector[2 * i + 1], true};
        }
    }
    return true;
}

Result<std::optional<RegexMatch>> Regex::find_from(std::string_view subject, std::size_t from, bool valid) const {
    RegexMatch match;
    auto found = match_into(subject, from, valid, match);
    if (!found.ok()) return fail(found.error());
    if (!*found) return std::optional<RegexMatch>();
    return std::optional<RegexMatch>(std::move(match));
}

Result<std::optional<Regex::Groups>> Regex::search(std::string_view subject) const {
    auto found = find_at(subject, 0);
    if (!found.ok()) return fail(found.error());
    if (!*found) return std::optional<Groups>();
    Groups groups;
    groups.reserve(pairs_);
    for (std::size_t i = 0; i < pairs_; ++i) groups.push_back((*found)->text(subject, i));
    return std::optional<Groups>(std::move(groups));
}

Result<std::vector<RegexMatch>> Regex::find_all(std::string_view subject) const {
    std::vector<RegexMatch> matches;
    auto searched = for_each_match(subject, [&](const RegexMatch& match) { matches.push_back(match); });
    if (!searched.ok()) return fail(searched.error());
    return matches;
}

std::size_t Regex::next_character(std::string_view subject, std::size_t offset) {
    ++offset;
    while (offset < subject.size() && continues_character(subject[offset])) ++offset;
    return offset;
}

}  // namespace varkle::text
