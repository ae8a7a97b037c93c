#include "input/digest.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <array>
#include <cstdint>
#include <new>

#include "text/hex.hpp"
#include "sys/internal_error.hpp"

namespace varkle::input {

namespace {
EVP_MD_CTX* ctx(void* p) { return static_cast<EVP_MD_CTX*>(p); }

// SHA-256 over bytes in memory cannot fail unless the library itself is broken; a digest is never
// given for bytes that were not all hashed.
void check(int result, const char* step) {
    if (result != 1) internal_error(std::string("SHA-256 digest failed: ") + step);
}

// The library is started without reading the system's OpenSSL configuration: a digest must not depend on it, and
// reading it costs every run before any work.
EVP_MD_CTX* new_context() {
    static const int started = OPENSSL_init_crypto(OPENSSL_INIT_NO_LOAD_CONFIG, nullptr);
    if (started != 1) internal_error("OpenSSL could not start");
    // The library makes its default context on first use and does not report a failure to make it: later calls
    // would lock a lock that was never made. Asking for the context reports that failure, whose only cause is
    // memory running out.
    static OSSL_LIB_CTX* const library = OSSL_LIB_CTX_get0_global_default();
    if (library == nullptr) throw std::bad_alloc();
    return EVP_MD_CTX_new();
}
}  // namespace

Digest::Digest() : context_(new_context()) {
    if (context_ == nullptr) throw std::bad_alloc();
    const int started = EVP_DigestInit_ex(ctx(context_), EVP_sha256(), nullptr);
    if (started != 1) {
        EVP_MD_CTX_free(ctx(context_));
        check(started, "EVP_DigestInit_ex");
    }
}

Digest::~Digest() { EVP_MD_CTX_free(ctx(context_)); }

void Digest::part(std::string_view bytes) { part(std::span<const std::string_view>(&bytes, 1)); }

void Digest::part(std::span<const std::string_view> pieces) {
    std::uint64_t length = 0;
    for (std::string_view piece : pieces) length += piece.size();
    std::array<unsigned char, 8> prefix{};
    for (std::size_t i = 0; i < prefix.size(); ++i) prefix[i] = static_cast<unsigned char>(length >> (8 * i));
    check(EVP_DigestUpdate(ctx(context_), prefix.data(), prefix.size()), "EVP_DigestUpdate");
    for (std::string_view piece : pieces)
        if (!piece.empty()) check(EVP_DigestUpdate(ctx(context_), piece.data(), piece.size()), "EVP_DigestUpdate");
}

std::string Digest::finish() {
    std::array<unsigned char, EVP_MAX_MD_SIZE> out{};
    unsigned int size = 0;
    check(EVP_DigestFinal_ex(ctx(context_), out.data(), &size), "EVP_DigestFinal_ex");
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
