#pragma once
// SHA-256 over a list of byte strings, each framed by its length, so that part boundaries count.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varkle::input {

// 64 lowercase hexadecimal characters.
std::string digest(const std::vector<std::string_view>& parts);

// Incremental form of the same framing, for callers that produce parts one at a time.
class Digest {
public:
    Digest();
    ~Digest();
    Digest(const Digest&) = delete;
    Digest& operator=(const Digest&) = delete;

    void part(std::string_view bytes);
    // One part made of `pieces` one after the other: the same as `part` of their concatenation.
    void part(std::span<const std::string_view> pieces);
    std::string finish();

private:
    void* context_;
};

}  // namespace varkle::input
