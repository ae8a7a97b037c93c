#pragma once
// The JSON report document: one compact JSON object streamed from a finished report in one pass. The
// caller owns the destination and writes the final line feed itself.

#include <string>
#include <string_view>

#include "sys/result.hpp"

namespace varkle::report {

struct Report;

// Where the document goes. `write` takes the bytes whole or fails with the stream's error text.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual Result<void> write(std::string_view bytes) = 0;
};

// Writes the document (without a trailing line feed); stops at the first failing write and returns its error.
Result<void> write_json(const Report& report, ByteSink& sink);

// The whole document as text (without a trailing line feed).
std::string json_document(const Report& report);

}  // namespace varkle::report
