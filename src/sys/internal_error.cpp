/*
 * Throws InternalError with the message, for main to catch and report.
 */
#include "sys/internal_error.hpp"

namespace varkle {

void internal_error(const std::string& message) { throw InternalError(message); }

}  // namespace varkle
