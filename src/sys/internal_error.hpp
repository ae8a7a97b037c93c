#pragma once
// The program's own defects. What a user can cause is a Result with a message; a broken internal invariant
// calls internal_error, which throws InternalError up to main, which prints "varkle: internal error: " and the
// message and exits with status 2.

#include <stdexcept>
#include <string>

namespace varkle {

class InternalError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

[[noreturn]] void internal_error(const std::string& message);

}  // namespace varkle
