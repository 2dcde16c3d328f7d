// The asset container: one "FORM" file of tagged chunks, held in memory for
// the whole run. Readers use chunk bodies in place; every offset, count and
// length they take from the file is checked against the container before use,
// so a malformed container is refused with a message instead of read wildly.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

constexpr uint32_t ChunkTag(const char (&text)[5]) {
  return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 | uint32_t(uint8_t(text[2])) << 16 |
         uint32_t(uint8_t(text[3])) << 24;
}
std::string ChunkTagText(uint32_t tag);

struct Chunk {
  uint32_t tag;
  uint32_t offset;  // of the body, from the container start
  uint32_t length;  // of the body
};

// Raised by checked reads; the loader turns it into a refusal naming the chunk
// being read, or `chunk` when a check made elsewhere names its own.
struct ContainerError {
  std::string message;
  uint32_t chunk = 0;
};

class Container {
 public:
  Container() = default;
  explicit Container(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

  const uint8_t* Base() const { return bytes_.data(); }
  uint32_t Size() const { return uint32_t(bytes_.size()); }
  bool Empty() const { return bytes_.empty(); }
  // True when the "FORM" length equals the size less 8.
  bool FramingValid() const;
  // The chunks in file order. Framing must be valid; a chunk running past the
  // end of the container throws ContainerError.
  std::vector<Chunk> Chunks() const;
  bool Contains(const void* p) const { return p >= Base() && p <= Base() + Size(); }

  // Checked reads at absolute offsets.
  uint32_t U32(uint64_t offset) const;
  int32_t I32(uint64_t offset) const { return int32_t(U32(offset)); }
  uint64_t U64(uint64_t offset) const;
  float F32(uint64_t offset) const;
  const uint8_t* Bytes(uint64_t offset, uint64_t length) const;
  // A NUL-terminated string at `offset` that ends inside the container; offset
  // 0 (none) gives null.
  const char* String(uint32_t offset) const;
  // As String, for a text that must be there: offset 0 throws.
  const char* RequiredString(uint32_t offset) const;
  void Require(uint64_t offset, uint64_t length) const;

 private:
  std::vector<uint8_t> bytes_;
};

// A view of one chunk body with reads relative to the body, bounded by it.
class ChunkView {
 public:
  ChunkView(const Container& container, const Chunk& chunk) : container_(container), chunk_(chunk) {}
  const Container& Data() const { return container_; }
  uint32_t Length() const { return chunk_.length; }
  uint32_t Offset() const { return chunk_.offset; }
  uint32_t U32(uint64_t at) const { return container_.U32(Inside(at, 4)); }
  int32_t I32(uint64_t at) const { return int32_t(U32(at)); }
  uint64_t U64(uint64_t at) const { return container_.U64(Inside(at, 8)); }
  float F32(uint64_t at) const { return container_.F32(Inside(at, 4)); }
  // A count read from the body whose `elementSize`-byte elements must fit
  // between `at + 4` and the end of the body.
  uint32_t Count(uint64_t at, uint64_t elementSize) const;

 private:
  uint64_t Inside(uint64_t at, uint64_t length) const;
  const Container& container_;
  Chunk chunk_;
};

std::optional<std::vector<uint8_t>> File_ReadAll(const std::string& path);
