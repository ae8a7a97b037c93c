#include "text/regex.hpp"

#include <array>
#include <new>
#include <stdexcept>
#include <string>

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
    thread_local std::unique_ptr<pcre2_match_data, FreeMatchData> data;
    thread_local std::uint32_t capacity = 0;
    if (pairs > capacity) {
        data.reset(pcre2_match_data_create(pairs, nullptr));
        if (!data) throw std::bad_alloc();
        capacity = pairs;
    }
    return data.get();
}

std::string error_message(int code) {
    std::array<PCRE2_UCHAR, 256> buffer{};
    const int length = pcre2_get_error_message(code, buffer.data(), buffer.size());
    if (length < 0) return "regular expression match failed with code " + std::to_string(code);
    return std::string(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(length));
}

}  // namespace

Regex::Regex(std::string_view pattern, const char* invariant, std::uint32_t match_limit) {
    std::unique_ptr<pcre2_compile_context, FreeCompileContext> compile(pcre2_compile_context_create(nullptr));
    if (!compile) throw std::logic_error(invariant);
    pcre2_set_newline(compile.get(), PCRE2_NEWLINE_LF);
    int error = 0;
    PCRE2_SIZE offset = 0;
    code_.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                              PCRE2_UTF | PCRE2_UCP | PCRE2_DOLLAR_ENDONLY | PCRE2_MATCH_INVALID_UTF, &error,
                              &offset, compile.get()));
    if (!code_) throw std::logic_error(invariant);
    std::uint32_t groups = 0;
    pcre2_pattern_info(code_.get(), PCRE2_INFO_CAPTURECOUNT, &groups);
    pairs_ = groups + 1;
    if (match_limit != 0) {
        context_.reset(pcre2_match_context_create(nullptr));
        if (!context_) throw std::bad_alloc();
        pcre2_set_match_limit(context_.get(), match_limit);
    }
}

Result<std::optional<Regex::Groups>> Regex::search(std::string_view subject) const {
    pcre2_match_data* data = thread_match_data(pairs_);
    const int rc = pcre2_match(code_.get(), reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0, 0,
                               data, context_.get());
    if (rc == PCRE2_ERROR_NOMATCH) return std::optional<Groups>();
    // Zero would mean too few offset pairs, which the match data is sized never to have.
    if (rc <= 0) return fail(error_message(rc));
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
    Groups groups;
    groups.reserve(pairs_);
    for (std::uint32_t i = 0; i < pairs_; ++i) {
        if (ovector[2 * i] == PCRE2_UNSET) {
            groups.emplace_back();
        } else {
            groups.push_back(subject.substr(ovector[2 * i], ovector[2 * i + 1] - ovector[2 * i]));
        }
    }
    return std::optional<Groups>(std::move(groups));
}

}  // namespace varkle::text
