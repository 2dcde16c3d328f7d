// A socket's receive buffer: a managed-heap block that is never zero-filled.
// Every byte is written by the kernel before it is read, so clearing it would
// only cost time (and touch every page of a large message at once); and a
// completed large message can hand its block to the game's buffer whole.
#pragma once

#include <cstddef>
#include <cstdint>

class ReceiveStorage {
 public:
  ReceiveStorage() = default;
  ~ReceiveStorage();
  ReceiveStorage(const ReceiveStorage&) = delete;
  ReceiveStorage& operator=(const ReceiveStorage&) = delete;

  uint8_t* data() const { return block_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // A new block of `size` bytes holding the first `keep` bytes of the old one;
  // the rest is left as it comes.
  void Reallocate(size_t size, size_t keep);
  // The block, now the caller's (to free with MEM_FREE); the storage is empty.
  uint8_t* Release();

 private:
  uint8_t* block_ = nullptr;
  size_t size_ = 0;
};
