// The bytes the process's heap holds now: what the sanitiser's allocator
// counts in a sanitised build (AddressSanitizer's and ThreadSanitizer's
// allocators both replace malloc, so glibc's arenas see none of it), glibc's
// arenas and mapped blocks otherwise. For tests that a large block is given
// back.
#pragma once

#include <cstddef>

#include "core/sanitised.h"

#if defined(VESK_ADDRESS_SANITISED) || defined(VESK_THREAD_SANITISED)
// The sanitisers' common allocator interface. GCC ships no header of it
// (clang's <sanitizer/allocator_interface.h> declares the same), and both
// runtimes export it.
extern "C" size_t __sanitizer_get_current_allocated_bytes(void);
inline size_t HeapBytesInUse() { return __sanitizer_get_current_allocated_bytes(); }
#else
#include <malloc.h>
inline size_t HeapBytesInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}
#endif
