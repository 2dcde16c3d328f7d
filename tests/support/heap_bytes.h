// The bytes the process's heap holds now: what the sanitiser's allocator
// counts in a sanitised build, glibc's arenas and mapped blocks otherwise.
// For tests that a large block is given back.
#pragma once

#include <cstddef>

#include "core/sanitised.h"

#if defined(VESK_ADDRESS_SANITISED)
#include <sanitizer/allocator_interface.h>
inline size_t HeapBytesInUse() { return __sanitizer_get_current_allocated_bytes(); }
#else
#include <malloc.h>
inline size_t HeapBytesInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}
#endif
