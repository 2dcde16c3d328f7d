// The one-line text form of every container: uppercase hexadecimal of a
// little-endian byte stream (header, counts, values). Readers accept either
// case and refuse hostile counts without reading past the text.
#pragma once

#include <cstdint>
#include <string>

#include "core/value.h"

enum class DSLayout { Current, Version1, Legacy };

// Little-endian bytes written and rendered as hexadecimal.
class DSTextWriter {
 public:
  void Int32(int32_t v) { Raw(&v, 4); }
  void Int64(int64_t v) { Raw(&v, 8); }
  void Real(double v) { Raw(&v, 8); }
  void String(const char* text);
  void Raw(const void* data, size_t length) { m_bytes.append(static_cast<const char*>(data), length); }
  std::string Hex() const;

 private:
  std::string m_bytes;
};

// Bytes from hexadecimal text (an odd last digit is dropped, a non-digit reads
// as 0). Numbers past the end read as 0 and leave the position unchanged.
class DSTextReader {
 public:
  explicit DSTextReader(const char* text);
  int32_t Int32();
  int64_t Int64();
  double Real();
  // A string value read into raw `v`: a length beyond what is left gives the
  // empty string and ends the stream.
  void String(RValue* v);
  int64_t Remaining() const { return int64_t(m_bytes.size()) - m_position; }
  // True when `count` items of at least `minBytes` each can still follow.
  bool CanHold(int64_t count, int64_t minBytes) const { return count >= 0 && count <= Remaining() / minBytes; }
  void SkipToEnd() { m_position = int64_t(m_bytes.size()); }
  // True once a read wanted more bytes than the text holds: the text was cut.
  bool Overran() const { return m_overran; }

 private:
  bool Take(void* out, size_t length);
  std::string m_bytes;
  int64_t m_position = 0;
  bool m_overran = false;
};

void WriteValue(DSTextWriter* out, const RValue* v);
// Releases `v`, then reads one value in `layout` into it.
void ReadValue(RValue* v, DSTextReader* in, DSLayout layout);
// Smallest number of bytes one value takes in a layout.
int64_t DS_MinValueBytes(DSLayout layout);
