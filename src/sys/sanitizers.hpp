#pragma once
// VARKLE_ADDRESS_SANITIZER is defined in builds with AddressSanitizer: GCC names them with a macro, clang through
// __has_feature.

#if defined(__SANITIZE_ADDRESS__)
#define VARKLE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VARKLE_ADDRESS_SANITIZER 1
#endif
#endif
