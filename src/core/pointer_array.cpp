#include "pointer_array.h"

#include <cstring>

#include "core/value/memory.h"

void PointerArrayStorage::Free() {
  if (slots) MEM_FREE(slots);
  slots = nullptr;
  capacity = 0;
  used = 0;
}

void PointerArrayStorage::SetLength(int32_t n) {
  if (n == capacity) return;
  if (n <= 0) {
    Free();
    return;
  }
  const size_t bytes = static_cast<size_t>(n) * sizeof(void*);
  slots = static_cast<void**>(slots ? MEM_REALLOC(slots, bytes) : MEM_ALLOC(bytes));
  // Holes must read as empty: Add looks for them below the used count.
  if (n > capacity) std::memset(slots + capacity, 0, static_cast<size_t>(n - capacity) * sizeof(void*));
  capacity = n;
  if (used > n) used = n;
}

int32_t PointerArrayStorage::Add(void* p) {
  for (int32_t i = 0; i < used; ++i) {
    if (!slots[i]) {
      slots[i] = p;
      return i;
    }
  }
  if (used >= capacity) SetLength(capacity + (step > 0 ? step : 1));
  slots[used] = p;
  return used++;
}

void PointerArrayStorage::SetAt(int32_t i, void* p) {
  if (i < 0) return;
  if (i >= capacity) SetLength(i + 1);
  slots[i] = p;
  if (used < i + 1) used = i + 1;
}
