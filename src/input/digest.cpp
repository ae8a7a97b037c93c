#include "input/digest.hpp"

// The digest-specific interface hashes without the library's algorithm fetching: fetching SHA-256 through EVP first
// registers every algorithm name the library knows, which costs each run a few milliseconds before any work.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <array>
#include <cstdint>
#include <memory>
#include <new>

#include "text/hex.hpp"
#include "sys/internal_error.hpp"

namespace varkle::input {

namespace {
SHA256_CTX* ctx(void* p) { return static_cast<SHA256_CTX*>(p); }

// SHA-256 over bytes in memory cannot fail unless the library itself is broken; a digest is never
// given for bytes that were not all hashed.
void check(int result, const char* step) {
    if (result != 1) internal_error(std::string("SHA-256 digest failed: ") + step);
}

// The library is started without reading the system's OpenSSL configuration, which a digest must not depend on,
// and without a clean-up at exit, which would only delay the end of the process.
void start_library() {
    static const int started = OPENSSL_init_crypto(OPENSSL_INIT_NO_LOAD_CONFIG | OPENSSL_INIT_NO_ATEXIT, nullptr);
    if (started != 1) internal_error("OpenSSL could not start");
    // The library makes its default context on first use and does not report a failure to make it: later calls
    // would lock a lock that was never made. Asking for the context reports that failure, whose only cause is
    // memory running out.
    static OSSL_LIB_CTX* const library = OSSL_LIB_CTX_get0_global_default();
    if (library == nullptr) throw std::bad_alloc();
}
}  // namespace

Digest::Digest() {
    start_library();
    auto context = std::make_unique<SHA256_CTX>();
    check(SHA256_Init(context.get()), "SHA256_Init");
    context_ = context.release();
}

Digest::~Digest() { delete ctx(context_); }

void Digest::part(std::string_view bytes) { part(std::span<const std::string_view>(&bytes, 1)); }

void Digest::part(std::span<const std::string_view> pieces) {
    std::uint64_t length = 0;
    for (std::string_view piece : pieces) length += piece.size();
    std::array<unsigned char, 8> prefix{};
    for (std::size_t i = 0; i < prefix.size(); ++i) prefix[i] = static_cast<unsigned char>(length >> (8 * i));
    check(SHA256_Update(ctx(context_), prefix.data(), prefix.size()), "SHA256_Update");
    for (std::string_view piece : pieces)
        if (!piece.empty()) check(SHA256_Update(ctx(context_), piece.data(), piece.size()), "SHA256_Update");
}

std::string Digest::finish() {
    std::array<unsigned char, SHA256_DIGEST_LENGTH> out{};
    check(SHA256_Final(out.data(), ctx(context_)), "SHA256_Final");
    std::string text;
    text.reserve(out.size() * 2);
    for (unsigned char byte : out) text::append_hex_byte(text, byte);
    return text;
}

std::string digest(const std::vector<std::string_view>& parts) {
    Digest d;
    for (auto part : parts) d.part(part);
    return d.finish();
}

}  // namespace varkle::input
