#pragma once
// The errors the callable pass records without stopping a scan: owner resolution and unsupported syntax that
// real crates provoke.

#include <string>

namespace varkle::scan_test {

inline bool callable_pass_error(const std::string& message) {
    static const char* const prefixes[] = {
        "unsupported impl target in ",      "owner resolution cycle/budget in ", "empty type path",
        "super escapes source root: ",      "empty resolved type path",          "ambiguous glob owner in ",
        "unresolved local impl owner in ",  "unsupported local declaration/verbatim syntax in ",
    };
    for (const char* prefix : prefixes)
        if (message.rfind(prefix, 0) == 0) return true;
    return false;
}

}  // namespace varkle::scan_test
