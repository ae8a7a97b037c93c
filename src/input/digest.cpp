#include "input/digest.hpp"

#include <openssl/evp.h>

#include <array>
#include <cstdint>
#include <cstdlib>

#include "text/hex.hpp"

namespace varkle::input {

namespace {
EVP_MD_CTX* ctx(void* p) { return static_cast<EVP_MD_CTX*>(p); }
}  // namespace

Digest::Digest() : context_(EVP_MD_CTX_new()) {
    if (context_ == nullptr || EVP_DigestInit_ex(ctx(context_), EVP_sha256(), nullptr) != 1) std::abort();
}

Digest::~Digest() { EVP_MD_CTX_free(ctx(context_)); }

void Digest::part(std::string_view bytes) {
    std::uint64_t length = bytes.size();
    std::array<unsigned char, 8> prefix{};
    for (std::size_t i = 0; i < prefix.size(); ++i) prefix[i] = static_cast<unsigned char>(length >> (8 * i));
    EVP_DigestUpdate(ctx(context_), prefix.data(), prefix.size());
    if (!bytes.empty()) EVP_DigestUpdate(ctx(context_), bytes.data(), bytes.size());
}

std::string Digest::finish() {
    std::array<unsigned char, EVP_MAX_MD_SIZE> out{};
    unsigned int size = 0;
    EVP_DigestFinal_ex(ctx(context_), out.data(), &size);
    std::string text;
    text.reserve(size * 2);
    for (unsigned int i = 0; i < size; ++i) text::append_hex_byte(text, out[i]);
    return text;
}

std::string digest(const std::vector<std::string_view>& parts) {
    Digest d;
    for (auto part : parts) d.part(part);
    return d.finish();
}

}  // namespace varkle::input
