// CStream: the growable in-memory byte stream behind the data-structure text
// format, the model and bitmap readers, compressed asset blocks and the stored
// script sources. Little-endian integers, IEEE doubles, strings as an int32
// byte count followed by the bytes.
#pragma once

#include <cstdint>

class CStream {
 public:
  explicit CStream(int64_t capacity = 0);
  ~CStream();
  CStream(const CStream&) = delete;
  CStream& operator=(const CStream&) = delete;

  // Uses `data` (a managed-heap block unless borrowed) as the content; position 0.
  void SetMemory(void* data, int64_t size);
  uint8_t* GetMemory() const { return m_Data; }
  int64_t GetSize() const { return m_Size; }
  int64_t GetPosition() const { return m_Position; }
  void SetPosition(int64_t offset) { m_Position = offset; }
  // Mode 0 start, 1 relative, 2 from the size; others change nothing.
  int64_t Seek(int64_t offset, int mode);

  // Grows to max(2 * size, position + count); 0 when nothing was written.
  int64_t WriteBuffer(const void* data, int64_t count);
  int64_t WriteChars(const void* data, int64_t count) { return WriteBuffer(data, count); }
  // At most size - position bytes.
  int64_t ReadBuffer(void* destination, int64_t count);
  void WriteInteger(int32_t value);
  void WriteLong(int64_t value);
  void WriteReal(double value);
  // 0 (position unchanged) when the whole value is not inside the stream.
  int32_t ReadInteger();
  int64_t ReadLong();
  double ReadReal();
  void WriteString(const char* text);
  // A new managed-heap text, or null for length 0 or a length that does not
  // fit in what is left of the stream.
  void ReadString(char** outText);
  // Bytes 0..position-1 as uppercase hexadecimal in a new managed-heap text;
  // null when the position is 0.
  void ToHexString(char** outText);
  void FromHexString(const char* text);
  void CopyFrom(CStream* source, int64_t count, bool borrow);
  // The whole file from the save area, else the program folder, from `start` on.
  void LoadFromFile(const char* name, int64_t start);
  // Replaces bytes start..start+length-1 by the seed's inverse substitution
  // (length <= 0: to the end).
  void ApplySubstitution(uint32_t seed, int64_t start, int64_t length);

  bool m_Borrowed = false;
  int64_t m_Size = 0;
  int64_t m_Position = 0;
  uint8_t* m_Data = nullptr;

 private:
  bool Reserve(int64_t end);
  void Release();
};

void CStream_Delete(CStream* stream);

// Largest output CStream_Inflate produces before giving up (1 GiB).
inline constexpr int64_t STREAM_INFLATE_LIMIT = int64_t(1) << 30;
// Inflates from the source's position, appending to `destination`: 0, or a
// zlib error code (Z_DATA_ERROR also for output beyond `limit`).
int CStream_Inflate(CStream* source, CStream* destination, int64_t limit = STREAM_INFLATE_LIMIT);
// An int32 length n and n bytes of zlib data (n = 0: the rest of the source)
// into a new stream at position 0, or null.
CStream* ZDecompressStream(CStream* source);

// The scrambler's tables for a seed: `forward` scrambles, `inverse` restores.
void CStream_BuildSubstitutionTables(uint32_t seed, uint8_t forward[256], uint8_t inverse[256]);
// The program's fixed seed for stored script sources.
inline constexpr uint32_t STREAM_SOURCE_SEED = 0x5EED1234u;
