// Typed fields of a saved game, through the buffer's own typed writes and
// reads (its alignment applies to every field).
//
// The reader checks as it goes: a field that lies outside the buffer, or a
// count that claims more records than the rest of the buffer could hold,
// marks the whole read failed with the first reason; every later read then
// answers zero. Callers test Ok() once per section.
#pragma once

#include <cstdint>
#include <string>

#include "data/buffer.h"

class SaveWriter {
 public:
  explicit SaveWriter(IBuffer* buffer) : buffer_(buffer) {}

  void S16(int32_t value) { Put(buffer_s16, value); }
  void S32(int32_t value) { Put(buffer_s32, value); }
  void U32(uint32_t value) { Put(buffer_u32, value); }
  void F32(float value) { Put(buffer_f32, value); }
  void F64(double value) { Put(buffer_f64, value); }
  void Flag(bool value) { Put(buffer_s32, value ? 1 : 0); }
  void Text(const std::string& text);
  IBuffer* Buffer() { return buffer_; }
  // False once a field did not fit (a fixed buffer too small).
  bool Ok() const { return ok_; }
  void NoteResult(int code) { ok_ = ok_ && code == 0; }

 private:
  void Put(int32_t type, double value);
  IBuffer* buffer_;
  bool ok_ = true;
};

class SaveReader {
 public:
  explicit SaveReader(IBuffer* buffer) : buffer_(buffer) {}

  int32_t S16() { return int32_t(Get(buffer_s16)); }
  int32_t S32() { return int32_t(Get(buffer_s32)); }
  uint32_t U32() { return uint32_t(Get(buffer_u32)); }
  float F32() { return float(Get(buffer_f32)); }
  double F64() { return Get(buffer_f64); }
  bool Flag() { return S32() != 0; }
  std::string Text();
  // A count of records each at least `minBytes` long: 0 (and the read
  // failed) when negative or more than the rest of the buffer holds.
  int32_t Count(const char* what, int32_t minBytes);
  // Bytes from the position to the end of the buffer.
  int64_t Remaining() const;
  IBuffer* Buffer() { return buffer_; }

  bool Ok() const { return error_.empty(); }
  const std::string& Error() const { return error_; }
  void Fail(const std::string& reason) {
    if (error_.empty()) error_ = reason;
  }

 private:
  double Get(int32_t type);
  IBuffer* buffer_;
  std::string error_;
};
