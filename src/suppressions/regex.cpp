/*
 * Wraps PCRE2. The constructor compiles once with line-feed newlines, UTF, Unicode properties, an
 * end-only dollar and tolerance of invalid UTF. Search then allocates match data on each call and
 * returns views into the subject.
 */
#include "suppressions/regex.hpp"

#include <new>
#include <pcre2.h>

#include "sys/internal_error.hpp"

namespace varkle::suppressions {

namespace {

// Owns one PCRE2 object and frees it with the matching function.
template <typename T, void (*Free)(T*)>
struct Owned {
    T* ptr;
    // The wrapper cannot be copied, so each object is freed exactly once when it leaves scope.
    explicit Owned(T* p) : ptr(p) {}
    ~Owned() {
        if (ptr != nullptr) Free(ptr);
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
};

}  // namespace

Regex::Regex(const std::string& pattern, const char* invariant) : code_(nullptr) {
    // The compile context is needed only during compilation and is freed when the constructor
    // returns.
    Owned<pcre2_compile_context, pcre2_compile_context_free> context(pcre2_compile_context_create(nullptr));
    if (context.ptr == nullptr) internal_error(invariant);
    pcre2_set_newline(context.ptr, PCRE2_NEWLINE_LF);
    int error = 0;
    PCRE2_SIZE offset = 0;
    code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                          PCRE2_UTF | PCRE2_UCP | PCRE2_DOLLAR_ENDONLY | PCRE2_MATCH_INVALID_UTF, &error, &offset,
                          context.ptr);
    if (code_ == nullptr) internal_error(invariant);
}

Regex::~Regex() { pcre2_code_free(static_cast<pcre2_code*>(code_)); }

std::optional<std::vector<std::string_view>> Regex::search(std::string_view subject) const {
    auto* code = static_cast<pcre2_code*>(code_);
    Owned<pcre2_match_data, pcre2_match_data_free> data(pcre2_match_data_create_from_pattern(code, nullptr));
    // Match data is created on each call, so search keeps no state between calls.
    if (data.ptr == nullptr) throw std::bad_alloc();
    int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0, 0, data.ptr, nullptr);
    // Any negative code gives nothing, whether it means no match or a match error such as a
    // reached limit.
    if (rc < 0) return std::nullopt;
    std::uint32_t pairs = pcre2_get_ovector_count(data.ptr);
    PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.ptr);
    std::vector<std::string_view> groups;
    for (std::uint32_t i = 0; i < pairs; ++i) {
        // An unset group becomes an empty view, which callers cannot tell apart from a group that
        // matched the empty string.
        if (ovector[2 * i] == PCRE2_UNSET) {
            groups.emplace_back();
        } else {
            groups.push_back(subject.substr(ovector[2 * i], ovector[2 * i + 1] - ovector[2 * i]));
        }
    }
    return groups;
}

}  // namespace varkle::suppressions
