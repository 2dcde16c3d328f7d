// The byte writer of the remote debugger's packets: little-endian numbers,
// the debugger's strings (a u32 length that counts the terminating zero,
// then the bytes with it), counted lists whose count is written once the
// entries are, and script values in the debugger's form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/value.h"

class DebugWriter {
 public:
  void U16(uint16_t v) { Raw(&v, 2); }
  void U32(uint32_t v) { Raw(&v, 4); }
  void S32(int32_t v) { Raw(&v, 4); }
  void U64(uint64_t v) { Raw(&v, 8); }
  void F32(float v) { Raw(&v, 4); }
  void F64(double v) { Raw(&v, 8); }
  // A missing text is sent as "<null>".
  void String(const char* text);
  void Bytes(const void* data, size_t n) { Raw(data, n); }
  // A counted list: BeginCount writes the u32 placeholder, EndCount the count.
  size_t BeginCount();
  void EndCount(size_t at, uint32_t count) { PatchU32(at, count); }
  void PatchU32(size_t at, uint32_t v);
  size_t Size() const { return bytes_.size(); }
  void Clear() { bytes_.clear(); }
  const std::vector<uint8_t>& Data() const { return bytes_; }

 private:
  // The build is little-endian (x86-64): values go out as they lie in memory.
  void Raw(const void* data, size_t n);
  std::vector<uint8_t> bytes_;
};

// What a value of a reference kind (array, pointer, object) is sent as: an
// identity the debugger can hand back, never an address. Without a source
// the identity is 0.
using DebugIdentitySource = uint64_t (*)(const RValue* value);
DebugIdentitySource& Debug_IdentitySource();

// A value: u32 its whole kind word, then by kind real and bool f64, string
// the text, array, pointer and object u64 identity, int32 s32, int64 u64,
// other kinds nothing.
void RValue_WriteDebug(DebugWriter& out, const RValue* value);
