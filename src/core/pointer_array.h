// Pointer arrays for resource and room tables: slots of pointers on the
// managed heap, with holes (null slots) that Add fills first.
#pragma once

#include <cstdint>

// The untyped storage and its rules; the typed wrappers below only cast.
struct PointerArrayStorage {
  int32_t capacity = 0;  // slots allocated
  int32_t used = 0;      // one past the highest slot ever filled
  int32_t step = 16;     // growth when Add finds the array full
  void** slots = nullptr;

  // n equal to the capacity: no change; 0 (or less) frees the storage.
  // Slots gained are null; the used count never exceeds the new capacity.
  void SetLength(int32_t n);
  // The first null slot below the used count receives p, else the slot at the
  // used count (growing by the step when full). Returns the index.
  int32_t Add(void* p);
  // Grows the storage when i lies beyond it; negative indices are ignored.
  void SetAt(int32_t i, void* p);
  void* GetAt(int32_t i) const { return (i >= 0 && i < capacity) ? slots[i] : nullptr; }
  void Free();
};

template <typename T>
class PointerArray {
 public:
  explicit PointerArray(int32_t step = 16) { storage_.step = step; }
  ~PointerArray() { storage_.Free(); }
  PointerArray(const PointerArray&) = delete;
  PointerArray& operator=(const PointerArray&) = delete;

  void SetLength(int32_t n) { storage_.SetLength(n); }
  int32_t Add(T* p) { return storage_.Add(p); }
  void SetAt(int32_t i, T* p) { storage_.SetAt(i, p); }
  T* GetAt(int32_t i) const { return static_cast<T*>(storage_.GetAt(i)); }
  T* operator[](int32_t i) const { return GetAt(i); }

  // For arrays that own their records: shrinking to 0 deletes every present
  // record before the storage goes; other sizes only reallocate.
  void SetLengthOwned(int32_t n) {
    if (n <= 0) {
      for (int32_t i = 0; i < storage_.capacity; ++i) {
        T* record = static_cast<T*>(storage_.slots[i]);
        storage_.slots[i] = nullptr;
        delete record;
      }
    }
    storage_.SetLength(n);
  }

  int32_t Length() const { return storage_.capacity; }
  int32_t Used() const { return storage_.used; }
  int32_t Step() const { return storage_.step; }

 private:
  PointerArrayStorage storage_;
};

// Only resized; the slots are plain references that the array never deletes.
template <typename T>
class BorrowedPointerArray {
 public:
  BorrowedPointerArray() = default;
  ~BorrowedPointerArray() { storage_.Free(); }
  BorrowedPointerArray(const BorrowedPointerArray&) = delete;
  BorrowedPointerArray& operator=(const BorrowedPointerArray&) = delete;

  // 0 empties every slot and frees the storage; other sizes reallocate.
  void SetLength(int32_t n) { storage_.SetLength(n); }
  void SetAt(int32_t i, T* p) { storage_.SetAt(i, p); }
  T* GetAt(int32_t i) const { return static_cast<T*>(storage_.GetAt(i)); }
  T* operator[](int32_t i) const { return GetAt(i); }
  int32_t Length() const { return storage_.capacity; }

 private:
  PointerArrayStorage storage_;
};
