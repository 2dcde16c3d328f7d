// The memory stream.
#include "stream.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "core/diagnostics.h"
#include "core/value.h"
#include "data/save_path.h"

// Streams over a few gigabytes are not made: growth beyond this fails.
static constexpr int64_t kStreamMax = int64_t(1) << 34;

CStream::CStream(int64_t capacity) {
  if (capacity > 0 && capacity <= kStreamMax) {
    m_Data = static_cast<uint8_t*>(MEM_ALLOC_CLEAR(size_t(capacity)));
    m_Size = capacity;
  }
}

CStream::~CStream() { Release(); }

void CStream::Release() {
  if (!m_Borrowed && m_Data) MEM_FREE(m_Data);
  m_Data = nullptr;
  m_Size = 0;
}

void CStream_Delete(CStream* stream) { delete stream; }

void CStream::SetMemory(void* data, int64_t size) {
  m_Data = static_cast<uint8_t*>(data);
  m_Size = size;
  m_Position = 0;
}

int64_t CStream::Seek(int64_t offset, int mode) {
  if (mode == 0) m_Position = offset;
  else if (mode == 1) m_Position += offset;
  else if (mode == 2) m_Position = m_Size + offset;
  return m_Position;
}

bool CStream::Reserve(int64_t end) {
  if (end <= m_Size) return true;
  if (end > kStreamMax || m_Position < 0) return false;
  const int64_t grown = std::max(m_Size * 2, end);
  auto* data = static_cast<uint8_t*>(MEM_ALLOC_CLEAR(size_t(grown)));
  if (!data) return false;
  if (m_Data && m_Size > 0) memcpy(data, m_Data, size_t(m_Size));
  if (!m_Borrowed && m_Data) MEM_FREE(m_Data);
  m_Borrowed = false;  // the grown copy is ours
  m_Data = data;
  m_Size = grown;
  return true;
}

int64_t CStream::WriteBuffer(const void* data, int64_t count) {
  if (count <= 0 || !data || m_Position < 0) return 0;
  if (!Reserve(m_Position + count)) return 0;
  memmove(m_Data + m_Position, data, size_t(count));
  m_Position += count;
  return count;
}

int64_t CStream::ReadBuffer(void* destination, int64_t count) {
  if (!destination || m_Position < 0) return 0;
  const int64_t n = std::min(count, m_Size - m_Position);
  if (n <= 0) return 0;
  memcpy(destination, m_Data + m_Position, size_t(n));
  m_Position += n;
  return n;
}

void CStream::WriteInteger(int32_t value) { WriteBuffer(&value, 4); }
void CStream::WriteLong(int64_t value) { WriteBuffer(&value, 8); }
void CStream::WriteReal(double value) { WriteBuffer(&value, 8); }

namespace {
template <typename T>
T ReadFixed(CStream* s) {
  T value{};
  if (s->m_Position < 0 || s->m_Position + int64_t(sizeof(T)) > s->m_Size) return value;
  memcpy(&value, s->m_Data + s->m_Position, sizeof(T));
  s->m_Position += int64_t(sizeof(T));
  return value;
}
}  // namespace

int32_t CStream::ReadInteger() { return ReadFixed<int32_t>(this); }
int64_t CStream::ReadLong() { return ReadFixed<int64_t>(this); }
double CStream::ReadReal() { return ReadFixed<double>(this); }

void CStream::WriteString(const char* text) {
  const size_t n = text ? strlen(text) : 0;
  WriteInteger(int32_t(std::min<size_t>(n, INT32_MAX)));
  WriteBuffer(text, int64_t(std::min<size_t>(n, INT32_MAX)));
}

void CStream::ReadString(char** outText) {
  *outText = nullptr;
  int32_t length = 0;
  if (ReadBuffer(&length, 4) != 4) return;
  if (length <= 0 || length > m_Size - m_Position) return;
  char* text = static_cast<char*>(MEM_ALLOC_CLEAR(size_t(length) + 1));
  ReadBuffer(text, length);
  *outText = text;
}

void CStream::ToHexString(char** outText) {
  *outText = nullptr;
  const int64_t n = std::min(m_Position, m_Size);
  if (n <= 0) return;
  static const char kHex[] = "0123456789ABCDEF";
  char* text = static_cast<char*>(MEM_ALLOC(size_t(n) * 2 + 1));
  for (int64_t i = 0; i < n; ++i) {
    text[2 * i] = kHex[m_Data[i] >> 4];
    text[2 * i + 1] = kHex[m_Data[i] & 15];
  }
  text[2 * n] = 0;
  *outText = text;
}

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

void CStream::FromHexString(const char* text) {
  if (!text || !*text) return;
  // Only the leading run of whole digit pairs is decoded.
  int64_t pairs = 0;
  while (HexDigit(text[2 * pairs]) >= 0 && HexDigit(text[2 * pairs + 1]) >= 0) ++pairs;
  Release();
  m_Borrowed = false;
  if (pairs > 0) {
    m_Data = static_cast<uint8_t*>(MEM_ALLOC(size_t(pairs)));
    for (int64_t i = 0; i < pairs; ++i) m_Data[i] = uint8_t(HexDigit(text[2 * i]) << 4 | HexDigit(text[2 * i + 1]));
  }
  m_Size = pairs;
  m_Position = 0;
}

void CStream::CopyFrom(CStream* source, int64_t count, bool borrow) {
  if (!source) return;
  if (count == 0) {
    m_Borrowed = false;
    WriteBuffer(source->m_Data, source->m_Size);
    source->m_Position = source->m_Size;
    return;
  }
  if (borrow) {
    const int64_t n = std::clamp<int64_t>(std::min(count, source->m_Size - source->m_Position), 0, INT64_MAX);
    Release();
    m_Borrowed = true;
    m_Data = source->m_Data + source->m_Position;
    m_Size = n;
    m_Position = n;
    source->m_Position += n;
    return;
  }
  m_Borrowed = false;
  const int64_t n = std::min(count, source->m_Size - source->m_Position);
  if (n > 0) {
    WriteBuffer(source->m_Data + source->m_Position, n);
    source->m_Position += n;
  }
}

void CStream::LoadFromFile(const char* name, int64_t start) {
  size_t length = 0;
  uint8_t* bytes = LoadSave_ReadSaveOrBundleFile(name, &length);
  if (!bytes) return;
  Release();
  m_Borrowed = false;
  start = std::clamp<int64_t>(start, 0, int64_t(length));
  if (start > 0) memmove(bytes, bytes + start, length - size_t(start));
  m_Data = bytes;
  m_Size = int64_t(length) - start;
}

// ===========================================================================
// Inflation

int CStream_Inflate(CStream* source, CStream* destination, int64_t limit) {
  constexpr int kChunk = 16384;
  z_stream z{};
  int rc = inflateInit(&z);
  if (rc != Z_OK) return rc;
  uint8_t in[kChunk];
  uint8_t out[kChunk];
  int64_t produced = 0;
  do {
    const int64_t got = source->ReadBuffer(in, kChunk);
    if (got <= 0) break;
    z.next_in = in;
    z.avail_in = uInt(got);
    do {
      z.next_out = out;
      z.avail_out = kChunk;
      rc = inflate(&z, Z_NO_FLUSH);
      if (rc == Z_NEED_DICT) rc = Z_DATA_ERROR;
      if (rc == Z_DATA_ERROR || rc == Z_MEM_ERROR || rc == Z_STREAM_ERROR) {
        inflateEnd(&z);
        return rc;
      }
      const int64_t have = kChunk - z.avail_out;
      produced += have;
      if (produced > limit) {
        inflateEnd(&z);
        return Z_DATA_ERROR;
      }
      if (have > 0 && destination->WriteBuffer(out, have) != have) {
        inflateEnd(&z);
        return -1;
      }
    } while (z.avail_out == 0);
  } while (rc != Z_STREAM_END);
  inflateEnd(&z);
  return rc == Z_STREAM_END ? Z_OK : Z_DATA_ERROR;
}

CStream* ZDecompressStream(CStream* source) {
  auto* result = new CStream(0);
  auto* temp = new CStream(0);
  const int32_t n = source->ReadInteger();
  if (n != 0) temp->CopyFrom(source, n, true);
  else temp->CopyFrom(source, 0, false);
  temp->m_Position = 0;
  DebugConsole()->Output("ZDecompressStream %d\n", n);
  const int rc = CStream_Inflate(temp, result);
  delete temp;
  if (rc != Z_OK) {
    delete result;
    return nullptr;
  }
  DebugConsole()->Output("Done ZDecompressStream\n");
  result->m_Position = 0;
  return result;
}

// ===========================================================================
// Scrambler

namespace {
constexpr uint32_t kStrideModulus = 250;
constexpr uint32_t kStrideOffset = 6;
constexpr uint32_t kSwapModulus = 254;  // j + 2 stays within 255
constexpr int kSwapCount = 10000;
}  // namespace

void CStream_BuildSubstitutionTables(uint32_t seed, uint8_t forward[256], uint8_t inverse[256]) {
  const uint32_t stride = seed % kStrideModulus + kStrideOffset;
  uint32_t running = seed / kStrideModulus + stride;
  for (int i = 0; i < 256; ++i) forward[i] = inverse[i] = uint8_t(i);
  for (int k = 0; k < kSwapCount; ++k) {
    const uint32_t j = running % kSwapModulus;
    std::swap(forward[j + 1], forward[j + 2]);
    running += stride;
  }
  for (int i = 1; i < 256; ++i) inverse[forward[i]] = uint8_t(i);
}

void CStream::ApplySubstitution(uint32_t seed, int64_t start, int64_t length) {
  uint8_t forward[256], inverse[256];
  CStream_BuildSubstitutionTables(seed, forward, inverse);
  if (start < 0) start = 0;
  if (length <= 0) length = m_Size - start;
  const int64_t end = std::min(m_Size, start + length);
  for (int64_t i = start; i < end; ++i) m_Data[i] = inverse[m_Data[i]];
}
