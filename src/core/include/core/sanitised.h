#pragma once

// VESK_ADDRESS_SANITISED is defined when this build checks addresses
// (AddressSanitizer). GCC says so with __SANITIZE_ADDRESS__; clang before 17
// only through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define VESK_ADDRESS_SANITISED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VESK_ADDRESS_SANITISED 1
#endif
#endif
