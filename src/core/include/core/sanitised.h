#pragma once

// VESK_ADDRESS_SANITISED is defined when this build checks addresses
// (AddressSanitizer), VESK_THREAD_SANITISED when it checks threads
// (ThreadSanitizer). GCC says so with __SANITIZE_ADDRESS__ and
// __SANITIZE_THREAD__; clang before 17 only through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define VESK_ADDRESS_SANITISED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VESK_ADDRESS_SANITISED 1
#endif
#endif

#if defined(__SANITIZE_THREAD__)
#define VESK_THREAD_SANITISED 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VESK_THREAD_SANITISED 1
#endif
#endif
