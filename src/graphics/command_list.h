// Device calls recorded on one thread to be made later on another. A call is
// a small function object kept, with any bytes it points at, in chunks of
// memory that the list reuses from one frame to the next, so recording a
// frame allocates nothing once the chunks have grown to its size. What the
// recordings of the last few seconds did not need is given back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

class GraphicsDevice;

class GR_CommandList {
 public:
  // Appends a call: `call(device)` runs at Replay. The object is copied
  // bit for bit and never destroyed, so it may hold only plain values and
  // pointers into memory that outlives the replay (see Copy).
  template <typename Call>
  void Record(const Call& call) {
    static_assert(std::is_trivially_copyable_v<Call> && std::is_trivially_destructible_v<Call>,
                  "a recorded call keeps plain values only");
    void* place = Allocate(sizeof(Call), alignof(Call));
    new (place) Call(call);
    calls_.push_back(
        Entry{[](GraphicsDevice& device, const void* self) { (*static_cast<const Call*>(self))(device); }, place});
  }

  // A copy of `bytes` bytes that lives until Clear.
  void* Copy(const void* data, size_t bytes);

  // Makes the calls in the order they were recorded.
  void Replay(GraphicsDevice& device) const;
  // Forgets the calls and their memory (kept for the next recordings).
  void Clear();
  bool Empty() const { return calls_.empty(); }

 private:
  struct Entry {
    void (*run)(GraphicsDevice& device, const void* call);
    const void* call;
  };
  struct Chunk {
    std::unique_ptr<std::byte[]> bytes;
    size_t size = 0;
    size_t used = 0;
  };
  void* Allocate(size_t bytes, size_t alignment);
  void GiveBackWhatWasNotNeeded();

  std::vector<Entry> calls_;
  std::vector<Chunk> chunks_;
  size_t current_ = 0;  // the chunk being filled
  // Since the last look at what was needed: the recordings' most chunks
  // reached and most calls.
  size_t mostChunks_ = 0, mostCalls_ = 0;
  uint64_t recordings_ = 0;
};
