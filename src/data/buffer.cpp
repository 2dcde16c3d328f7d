// Buffer objects: typed field writes and reads, seeking, copies, fills,
// resizing, hashing, base64 and compression of one buffer.
#include "data/buffer.h"

#include <atomic>

#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "core/builtins.h"
#include "core/diagnostics.h"
#include "core/value.h"
#include "core/zero_search.h"
#include "data/hash.h"
#include "data/save_path.h"

static_assert(std::endian::native == std::endian::little, "buffer fields are stored little-endian in place");

namespace {

// Brings an offset into 0..n-1 (n > 0), however far outside it lies.
int64_t WrapOffset(int64_t offset, int64_t n) {
  offset %= n;
  return offset < 0 ? offset + n : offset;
}

int32_t RoundAlignment(int32_t requested) {
  int32_t a = 1;
  while (a < requested && a < 1024) a <<= 1;
  return a;
}

uint8_t* AlignPointer(uint8_t* raw, int32_t alignment) {
  const uintptr_t p = reinterpret_cast<uintptr_t>(raw);
  return raw + ((alignment - (p & uintptr_t(alignment - 1))) & uintptr_t(alignment - 1));
}

// One value turned into its bytes: `bytes` for numbers, `text` for strings.
struct EncodedValue {
  uint8_t bytes[8];
  const uint8_t* data;
  int32_t length;
};

// The little-endian bytes of a fixed-size field.
template <class T>
bool Store(EncodedValue* out, T value) {
  memcpy(out->bytes, &value, sizeof value);
  out->length = int32_t(sizeof value);
  return true;
}

template <class T>
T Load(const uint8_t* bytes) {
  T value;
  memcpy(&value, bytes, sizeof value);
  return value;
}

// Builds the bytes of `value` as `type`. False for buffer_f16, unknown codes
// and values that give no text. `allowU64` is false for Poke and Fill.
bool EncodeValue(int32_t type, RValue* value, EncodedValue* out, bool allowU64) {
  out->data = out->bytes;
  switch (type) {
    case buffer_u8:
    case buffer_s8: return Store(out, uint8_t(Arg_Int32(value, 0)));
    case buffer_u16: return Store(out, uint16_t(Arg_UInt32(value, 0)));
    case buffer_s16: return Store(out, int16_t(Arg_Int32(value, 0)));
    case buffer_u32: return Store(out, Arg_UInt32(value, 0));
    case buffer_s32: return Store(out, Arg_Int32(value, 0));
    case buffer_f32: return Store(out, Arg_Float(value, 0));
    case buffer_f64: return Store(out, Arg_Real(value, 0));
    case buffer_bool: return Store(out, uint8_t(Arg_Bool(value, 0) ? 1 : 0));
    case buffer_u64: return allowU64 && Store(out, Arg_Int64(value, 0));
    case buffer_string:
    case buffer_text: {
      const char* text = Arg_String(value, 0);
      if (!text) return false;
      const size_t n = strlen(text) + (type == buffer_string ? 1 : 0);
      if (n > size_t(BUFFER_MAX_SIZE)) return false;
      out->data = reinterpret_cast<const uint8_t*>(text);
      out->length = int32_t(n);
      return true;
    }
    default: return false;
  }
}

// Turns the bytes of a fixed-size type into the read result.
void DecodeValue(int32_t type, const uint8_t* b, RValue* result) {
  switch (type) {
    case buffer_u8:
    case buffer_bool: *result = RValue_MakeInt32(b[0]); break;
    case buffer_s8: *result = RValue_MakeInt32(int8_t(b[0])); break;
    case buffer_u16: *result = RValue_MakeInt32(Load<uint16_t>(b)); break;
    case buffer_s16: *result = RValue_MakeInt32(Load<int16_t>(b)); break;
    case buffer_u32: *result = RValue_MakeInt64(Load<uint32_t>(b)); break;
    case buffer_s32: *result = RValue_MakeInt32(Load<int32_t>(b)); break;
    case buffer_f32: *result = RValue_MakeReal(Load<float>(b)); break;
    case buffer_f64: *result = RValue_MakeReal(Load<double>(b)); break;
    case buffer_u64: *result = RValue_MakeInt64(Load<int64_t>(b)); break;
    default: *result = RValue_MakeReal(0.0); break;
  }
}

}  // namespace

int32_t Buffer_SizeOfType(int32_t type) {
  switch (type) {
    case buffer_u8:
    case buffer_s8:
    case buffer_bool: return 1;
    case buffer_u16:
    case buffer_s16:
    case buffer_f16: return 2;
    case buffer_u32:
    case buffer_s32:
    case buffer_f32: return 4;
    case buffer_f64:
    case buffer_u64: return 8;
    default: return 0;
  }
}

// ===========================================================================
// Construction

uint64_t IBuffer::NextSerial() {
  // Each thread takes its serials from a run of its own, so that a buffer
  // made for every message costs no atomic step.
  constexpr uint64_t kRun = 1 << 12;
  static std::atomic<uint64_t> nextRun{1};
  thread_local uint64_t next = 0, end = 0;
  if (next == end) [[unlikely]] {
    next = nextRun.fetch_add(kRun, std::memory_order_relaxed);
    end = next + kRun;
  }
  return next++;
}

IBuffer::IBuffer() = default;

IBuffer::IBuffer(int32_t size, int32_t kind, int32_t alignment) {
  if (size < 0) size = 0;
  m_Alignment = RoundAlignment(alignment);
  m_Type = kind;
  m_Size = size;
  m_AllocatedSize = size + m_Alignment;
  m_RawStorage = static_cast<uint8_t*>(MEM_ALLOC_CLEAR(size_t(m_AllocatedSize)));
  m_Data = AlignPointer(m_RawStorage, m_Alignment);
  m_UsedSize = size;
}

IBuffer::IBuffer(void* data, int32_t size, int32_t kind, int32_t alignment, bool owns) {
  m_Alignment = RoundAlignment(alignment);
  m_Type = kind;
  m_RawStorage = static_cast<uint8_t*>(data);
  m_Data = m_RawStorage;
  m_Size = size < 0 ? 0 : size;
  m_AllocatedSize = m_Size;
  m_UsedSize = m_Size;
  m_OwnsStorage = owns;
}

void IBuffer::Reopen(uint8_t* block, int32_t blockSize, int32_t size) {
  m_RawStorage = m_Data = block;
  m_AllocatedSize = blockSize;
  m_Size = m_UsedSize = size;
  m_Alignment = 1;
  m_Type = buffer_fixed;
  m_Position = m_AlignmentPhase = m_RefCount = 0;
  RValue_Destruct(&m_Scratch);
  m_Scratch = RValue_MakeReal(0.0);
  m_OwnsStorage = true;
  m_Shared = nullptr;
  m_Serial = NextSerial();
}

IBuffer::~IBuffer() {
  ReleaseStorage();
  m_RawStorage = m_Data = nullptr;
  RValue_Destruct(&m_Scratch);
}

void IBuffer::ReleaseStorage() {
  if (m_Shared != nullptr) {
    SharedBytes_Release(m_Shared);
    m_Shared = nullptr;
  } else if (m_OwnsStorage && m_RawStorage) {
    MEM_FREE(m_RawStorage);
  }
}

SharedBytes* IBuffer::ShareStorage() {
  // Memory a sound plays in place stays the buffer's alone.
  if (m_RefCount > 0) return nullptr;
  if (m_Shared == nullptr && m_OwnsStorage && m_RawStorage != nullptr) m_Shared = SharedBytes_Create(m_RawStorage);
  return m_Shared;
}

void IBuffer::TakeStorageBack() {
  if (SharedBytes_Holders(m_Shared) == 1) {
    SharedBytes_TakeBack(m_Shared);
  } else {
    auto* copy = static_cast<uint8_t*>(MEM_ALLOC(size_t(m_AllocatedSize)));
    std::memcpy(copy, m_RawStorage, size_t(m_AllocatedSize));
    m_Data = copy + (m_Data - m_RawStorage);
    m_RawStorage = copy;
    SharedBytes_Release(m_Shared);
  }
  m_Shared = nullptr;
}

// ===========================================================================
// Typed writes and reads

void IBuffer::AlignPosition() {
  if (m_Alignment > 1) {
    const int64_t a = m_Alignment;
    const int64_t logical = (int64_t(m_AlignmentPhase) + m_Position + a - 1) & ~(a - 1);
    m_Position = int32_t(std::min<int64_t>(logical - m_AlignmentPhase, INT32_MAX));
  }
  if (Wraps() && m_Position >= m_Size) {
    // Whole turns of the buffer shift the phase by size each.
    const int64_t turns = m_Position / m_Size;
    m_Position = int32_t(m_Position - turns * m_Size);
    m_AlignmentPhase = int32_t((m_AlignmentPhase + (turns % m_Alignment) * (m_Size % m_Alignment)) % m_Alignment);
  }
}

int IBuffer::PutBytes(const uint8_t* bytes, int32_t n) {
  OwnStorage();
  const int64_t end = int64_t(m_Position) + n;
  if (end > m_Size) {
    if (m_Type == buffer_grow) {
      int64_t newSize = m_Size == 0 ? end : m_Size;
      while (newSize < end) newSize *= 2;
      if (newSize > BUFFER_MAX_SIZE) newSize = end;
      if (newSize > BUFFER_MAX_SIZE || !Resize(int32_t(newSize))) return -2;
    } else if (!Wraps()) {
      return -2;
    }
  }
  if (Wraps()) {
    for (int32_t i = 0; i < n; ++i) {
      m_Data[m_Position++] = bytes[i];
      if (m_Position >= m_Size) {
        m_Position = 0;
        m_AlignmentPhase = (m_AlignmentPhase + m_Size) % m_Alignment;
        m_UsedSize = m_Size;
      }
    }
  } else {
    memcpy(m_Data + m_Position, bytes, size_t(n));
    m_Position += n;
  }
  UpdateUsed(m_Position);
  return 0;
}

int IBuffer::Write(int32_t type, RValue* value) {
  AlignPosition();
  if (m_Position >= m_Size && m_Type != buffer_grow) return -2;
  EncodedValue e;
  if (!EncodeValue(type, value, &e, true)) return -1;
  return PutBytes(e.data, e.length);
}

int IBuffer::Read(int32_t type, RValue* result) {
  ResultReal(*result, 0.0);
  AlignPosition();
  if (m_Position >= m_Size) {
    result->real = -3.0;
    return -1;
  }
  if (type == buffer_string || type == buffer_text) {
    // Text runs to the first NUL or the used size; text reads never wrap.
    // Searched once, learning too whether it is all one-byte characters.
    const int32_t end = std::min(m_UsedSize, m_Size);
    const auto* start = reinterpret_cast<const char*>(m_Data + m_Position);
    int32_t length = 0;
    bool oneByte = true;
    if (m_Position < end) {
      const char* nul = FindZeroNotingWideBytes(start, size_t(end - m_Position), &oneByte);
      length = nul ? int32_t(nul - start) : end - m_Position;
    }
    ResultRecord(*result, StringRef_CreateSearched(start, size_t(length), oneByte));
    m_Position = int32_t(std::min<int64_t>(int64_t(m_Position) + length + 1, INT32_MAX));
    return 0;
  }
  const int32_t n = Buffer_SizeOfType(type);
  uint8_t bytes[8] = {};
  if (Wraps()) {
    for (int32_t i = 0; i < n; ++i) {
      bytes[i] = m_Data[m_Position++];
      if (m_Position >= m_Size) {
        m_Position = 0;
        m_AlignmentPhase = (m_AlignmentPhase + m_Size) % m_Alignment;
      }
    }
  } else {
    if (int64_t(m_Position) + n > m_Size) {
      result->real = -3.0;
      return -1;
    }
    memcpy(bytes, m_Data + m_Position, size_t(n));
    m_Position += n;
  }
  if (type == buffer_f16 || n == 0) return -1;  // consumed, result stays 0
  DecodeValue(type, bytes, result);
  return 0;
}

int32_t IBuffer::Seek(int32_t mode, int32_t offset) {
  switch (mode) {
    case buffer_seek_start:
      m_Position = offset < 0 ? 0 : offset;
      m_AlignmentPhase = 0;
      break;
    case buffer_seek_relative: {
      int64_t p = int64_t(m_Position) + offset;
      if (Wraps()) {
        if (p < 0) {
          const int64_t turns = (-p + m_Size - 1) / m_Size;
          const int64_t step = (m_Alignment - (m_Size % m_Alignment)) % m_Alignment;
          m_AlignmentPhase = int32_t((m_AlignmentPhase + (turns % m_Alignment) * step) % m_Alignment);
          p += turns * m_Size;
        } else if (p >= m_Size) {
          const int64_t turns = p / m_Size;
          m_AlignmentPhase = int32_t((m_AlignmentPhase + (turns % m_Alignment) * (m_Size % m_Alignment)) % m_Alignment);
          p -= turns * m_Size;
        }
      } else {
        p = std::clamp<int64_t>(p, 0, INT32_MAX);
      }
      m_Position = int32_t(p);
      break;
    }
    case buffer_seek_end:
      m_Position = m_Size - std::clamp(offset, 0, m_Size);
      m_AlignmentPhase = 0;
      break;
    default: break;
  }
  return m_Position;
}

void IBuffer::Peek(int32_t offset, int32_t type, RValue* result) {
  if (offset < 0) return;
  const int32_t n = Buffer_SizeOfType(type);
  uint8_t bytes[8] = {};
  if (Wraps()) {
    int64_t p = WrapOffset(offset, m_Size);
    for (int32_t i = 0; i < n; ++i) {
      bytes[i] = m_Data[p];
      if (++p >= m_Size) p = 0;
    }
  } else {
    if (int64_t(offset) > int64_t(m_Size) - n) return;
    if (n > 0) memcpy(bytes, m_Data + offset, size_t(n));
  }
  RValue_Destruct(result);
  if (type == buffer_f16 || n == 0) {
    *result = RValue_MakeReal(0.0);
    return;
  }
  // The result is a number kind; the table's kind is kept for the integers.
  DecodeValue(type, bytes, result);
}

void IBuffer::Poke(int32_t offset, int32_t type, RValue* value) {
  if (offset < 0) return;
  OwnStorage();
  EncodedValue e;
  if (!EncodeValue(type, value, &e, false)) return;
  if (Wraps()) {
    int64_t p = WrapOffset(offset, m_Size);
    for (int32_t i = 0; i < e.length; ++i) {
      m_Data[p] = e.data[i];
      if (++p >= m_Size) {
        p = 0;
        m_UsedSize = m_Size;
      }
    }
    UpdateUsed(int64_t(offset % m_Size) + e.length);
  } else {
    if (int64_t(offset) > int64_t(m_Size) - e.length) return;
    memcpy(m_Data + offset, e.data, size_t(e.length));
    UpdateUsed(int64_t(offset) + e.length);
  }
}

int IBuffer::WriteString(const char* text) {
  static const char kMissing[] = "\x04";
  RValue_Destruct(&m_Scratch);
  RValue_CreateString(&m_Scratch, text ? text : kMissing);
  const int r = Write(buffer_string, &m_Scratch);
  RValue_FreeToUndefined(&m_Scratch);
  return r;
}

char* IBuffer::ReadString() {
  char* copy = nullptr;
  if (Read(buffer_string, &m_Scratch) == 0 && m_Scratch.IsString()) {
    copy = VM_StringCopy(RValue_StringText(&m_Scratch));
    if (!copy) copy = VM_StringCopy("");
  }
  RValue_FreeToUndefined(&m_Scratch);
  return copy;
}

// ===========================================================================
// Raw bytes and copies

int32_t IBuffer::WriteRaw(const void* data, int32_t elementSize, int32_t count) {
  const int64_t total = int64_t(elementSize) * count;
  if (total <= 0 || !data) return 0;
  if (total > BUFFER_MAX_SIZE) return 0;
  OwnStorage();
  int64_t n = total;
  const auto* src = static_cast<const uint8_t*>(data);
  if (m_Type == buffer_grow) {
    if (m_Position < 0) m_Position = 0;
    if (m_Position + n > m_Size && (m_Position + n > BUFFER_MAX_SIZE || !Resize(int32_t(m_Position + n)))) return 0;
  } else if (Wraps()) {
    int64_t p = WrapOffset(m_Position, m_Size);
    for (int64_t done = 0; done < n;) {
      const int64_t chunk = std::min(n - done, m_Size - p);
      memcpy(m_Data + p, src + done, size_t(chunk));
      done += chunk;
      p += chunk;
      UpdateUsed(p);
      if (p >= m_Size) p = 0;
    }
    m_Position = int32_t(p);
    return int32_t(n);
  } else {
    if (m_Size <= 0) return 0;
    if (m_Position < 0) m_Position = 0;
    if (m_Position >= m_Size) return 0;
    n = std::min<int64_t>(n, m_Size - m_Position);
  }
  memcpy(m_Data + m_Position, src, size_t(n));
  m_Position += int32_t(n);
  UpdateUsed(m_Position);
  return int32_t(n);
}

int32_t IBuffer::ReadRaw(void* destination, int32_t elementSize, int32_t count) {
  int64_t n = int64_t(elementSize) * count;
  if (n <= 0 || !destination || m_Size <= 0) return 0;
  auto* dst = static_cast<uint8_t*>(destination);
  if (Wraps()) {
    int64_t p = WrapOffset(m_Position, m_Size);
    for (int64_t done = 0; done < n;) {
      const int64_t chunk = std::min(n - done, m_Size - p);
      memcpy(dst + done, m_Data + p, size_t(chunk));
      done += chunk;
      p += chunk;
      if (p >= m_Size) p = 0;
    }
    m_Position = int32_t(p);
    return int32_t(n);
  }
  if (m_Position < 0) m_Position = 0;
  if (m_Position >= m_Size) return 0;
  n = std::min<int64_t>(n, m_Size - m_Position);
  memcpy(dst, m_Data + m_Position, size_t(n));
  m_Position += int32_t(n);
  return int32_t(n);
}

void IBuffer::CopyRange(uint8_t** outBlock, int32_t* outLength, int32_t offset, int32_t size) const {
  *outBlock = nullptr;
  *outLength = 0;
  if (m_Size <= 0) return;
  offset = std::clamp(offset, 0, m_Size - 1);
  if (size < 0) size = m_Size;
  size = std::min(size, m_Size - offset);
  if (size <= 0) return;
  *outBlock = static_cast<uint8_t*>(MEM_ALLOC(size_t(size)));
  memcpy(*outBlock, m_Data + offset, size_t(size));
  *outLength = size;
}

int IBuffer::CopyMemoryIn(const void* data, int32_t length, int32_t srcOffset, int32_t count, int32_t dstOffset) {
  if (!data) return 0;
  Buffer_CopyMemoryToBuffer(this, static_cast<const uint8_t*>(data), length, srcOffset, count, dstOffset,
                            m_Type == buffer_grow || m_Size == 0, m_Type == buffer_wrap, false);
  return 1;
}

int32_t Buffer_CopyMemoryToBuffer(IBuffer* dst, const uint8_t* src, int32_t srcLen, int32_t srcOff, int32_t count,
                                  int32_t dstOff, bool grow, bool dstWraps, bool srcWraps) {
  if (!dst || !src || srcLen <= 0) return -1;
  dst->OwnStorage();
  int64_t n = count < 0 ? srcLen : count;
  int64_t so = srcOff;
  int64_t d = dstOff;
  if (srcWraps) {
    so = WrapOffset(so, srcLen);
    if (so + n <= srcLen) srcWraps = false;
  } else {
    so = std::clamp<int64_t>(so, 0, srcLen - 1);
    n = std::min<int64_t>(n, srcLen - so);
  }
  if (!grow) {
    if (dst->m_Size <= 0) return -1;
    if (dstWraps) {
      d = WrapOffset(d, dst->m_Size);
      if (d + n <= dst->m_Size) dstWraps = false;
    } else {
      if (d < 0) d = 0;
      if (d >= dst->m_Size) return -1;
      n = std::min<int64_t>(n, dst->m_Size - d);
    }
  } else {
    if (d < 0) d = 0;
    if (d + n > dst->m_Size) {
      if (d + n > BUFFER_MAX_SIZE || !dst->Resize(int32_t(d + n))) return -1;
    }
    dstWraps = false;
  }
  if (!srcWraps && !dstWraps) {
    if (n > 0) memmove(dst->m_Data + d, src + so, size_t(n));
    dst->UpdateUsed(d + n);
    return int32_t(d + n);
  }
  const int64_t dstSize = dst->m_Size;
  while (n > 0) {
    const int64_t chunk = std::min({n, dstSize - d, int64_t(srcLen) - so});
    memmove(dst->m_Data + d, src + so, size_t(chunk));
    n -= chunk;
    d += chunk;
    so += chunk;
    dst->UpdateUsed(d);
    if (d >= dstSize) d = 0;
    if (so >= srcLen) so = 0;
  }
  return int32_t(d);
}

int32_t Buffer_CopyBufferToMemory(const uint8_t* src, int32_t srcLen, uint8_t* dst, int32_t dstLen, int32_t dstOff,
                                  int32_t count, int32_t srcOff, bool srcWraps, bool dstWraps) {
  if (!src || !dst || srcLen <= 0 || dstLen <= 0) return -1;
  int64_t n = count < 0 ? dstLen : count;
  int64_t so = srcOff;
  int64_t d = dstOff;
  if (srcWraps) {
    so = WrapOffset(so, srcLen);
    if (so + n <= srcLen) srcWraps = false;
  } else {
    if (so < 0) so = 0;
    if (so >= srcLen) return -1;
    n = std::min<int64_t>(n, srcLen - so);
  }
  if (dstWraps) {
    d = WrapOffset(d, dstLen);
    if (d + n <= dstLen) dstWraps = false;
  } else {
    d = std::clamp<int64_t>(d, 0, dstLen - 1);
    n = std::min<int64_t>(n, dstLen - d);
  }
  if (!srcWraps && !dstWraps) {
    if (n > 0) memmove(dst + d, src + so, size_t(n));
    return int32_t(so + n);
  }
  while (n > 0) {
    const int64_t chunk = std::min({n, int64_t(dstLen) - d, int64_t(srcLen) - so});
    memmove(dst + d, src + so, size_t(chunk));
    n -= chunk;
    d += chunk;
    so += chunk;
    if (d >= dstLen) d = 0;
    if (so >= srcLen) so = 0;
  }
  return int32_t(so);
}

void IBuffer::Copy(int32_t srcOffset, int32_t size, IBuffer* dst, int32_t dstOffset) {
  if (!dst || dst == this) return;
  Buffer_CopyMemoryToBuffer(dst, m_Data, m_Size, srcOffset, size, dstOffset,
                            dst->m_Type == buffer_grow || dst->m_Size == 0, dst->m_Type == buffer_wrap,
                            m_Type == buffer_wrap);
}

bool IBuffer::Resize(int32_t newSize) {
  if (newSize < 0 || newSize > BUFFER_MAX_SIZE) return false;
  // Sounds made from the buffer play its memory in place: it must not move.
  if (m_RefCount > 0) return false;
  const int32_t allocated = newSize + m_Alignment;
  auto* raw = static_cast<uint8_t*>(MEM_ALLOC_CLEAR(size_t(allocated)));
  uint8_t* data = AlignPointer(raw, m_Alignment);
  const int32_t keep = std::min(m_Size, newSize);
  if (keep > 0 && m_Data) memcpy(data, m_Data, size_t(keep));
  ReleaseStorage();
  m_RawStorage = raw;
  m_AllocatedSize = allocated;
  m_Data = data;
  m_Size = newSize;
  m_OwnsStorage = true;
  if (m_Position >= newSize) {
    m_Position = 0;
    m_AlignmentPhase = 0;
  }
  m_UsedSize = std::min(newSize, std::max(m_UsedSize, m_Position));
  return true;
}

void IBuffer::Fill(int32_t offset, int32_t size, int32_t type, RValue* value) {
  if (m_Size <= 0) return;
  OwnStorage();
  EncodedValue e;
  if (!EncodeValue(type, value, &e, false) || e.length <= 0) return;
  int64_t total = size < 0 ? m_Size : size;
  int64_t at = offset;
  if (Wraps()) {
    at = WrapOffset(at, m_Size);
  } else {
    if (at < 0 || at >= m_Size) return;
    total = std::min<int64_t>(total, m_Size - at);
  }
  // Writes `n` bytes (the element or zeros) from logical offset `at`.
  auto put = [&](const uint8_t* bytes, int64_t n) {
    int64_t p = at % m_Size;
    for (int64_t i = 0; i < n;) {
      const int64_t chunk = std::min(n - i, m_Size - p);
      if (bytes) memcpy(m_Data + p, bytes + i, size_t(chunk));
      else memset(m_Data + p, 0, size_t(chunk));
      i += chunk;
      p += chunk;
      UpdateUsed(p);
      if (p >= m_Size) p = 0;
    }
  };
  const int64_t a = m_Alignment;
  for (int64_t covered = 0; covered < total;) {
    const int64_t left = total - covered;
    const int64_t misalign = at % a;
    int64_t step;
    if (misalign == 0) {
      if (e.length > left) break;  // the rest cannot hold a whole element
      put(e.data, e.length);
      step = e.length;
    } else {
      step = std::min(a - misalign, left);
      put(nullptr, step);
    }
    covered += step;
    at += step;
  }
}

// ===========================================================================
// Hashes and base64

namespace {
// Feeds `size` bytes from `offset` to `add`, wrapping for wrap buffers.
template <typename Add>
void HashRange(const IBuffer& b, bool wraps, int32_t offset, int32_t size, Add add) {
  int64_t n = size < 0 ? b.m_Size : size;
  if (b.m_Size <= 0) return;
  if (wraps) {
    int64_t p = WrapOffset(offset, b.m_Size);
    while (n > 0) {
      const int64_t chunk = std::min<int64_t>(n, b.m_Size - p);
      add(b.m_Data + p, size_t(chunk));
      n -= chunk;
      p += chunk;
      if (p >= b.m_Size) p = 0;
    }
  } else {
    const int64_t o = std::clamp<int64_t>(offset, 0, b.m_Size - 1);
    n = std::min<int64_t>(n, b.m_Size - o);
    if (n > 0) add(b.m_Data + o, size_t(n));
  }
}
}  // namespace

void IBuffer::MD5(RValue* result, int32_t offset, int32_t size) {
  if (m_Size <= 0) return;
  MD5Context ctx;
  MD5_Start(&ctx);
  HashRange(*this, Wraps(), offset, size, [&](const uint8_t* p, size_t n) { MD5_AddData(&ctx, p, n); });
  MD5_Finish(&ctx);
  char hex[33];
  MD5_ToHex(ctx.digest, hex);
  RValue_Destruct(result);
  RValue_CreateString(result, hex);
}

void IBuffer::SHA1(RValue* result, int32_t offset, int32_t size) {
  SHA1Context ctx;
  SHA1_Start(&ctx);
  HashRange(*this, Wraps(), offset, size, [&](const uint8_t* p, size_t n) { SHA1_AddData(&ctx, p, n); });
  SHA1_Finish(&ctx);
  char hex[41];
  SHA1_ToHex(ctx.state, hex);
  RValue_Destruct(result);
  RValue_CreateString(result, hex);
}

void IBuffer::Base64Encode(RValue* result, int32_t offset, int32_t size) {
  uint8_t* block = nullptr;
  int32_t length = 0;
  CopyRange(&block, &length, offset, size);
  const size_t capacity = 4 * ((size_t(length) + 2) / 3) + 1;
  char* text = static_cast<char*>(MEM_ALLOC(capacity));
  Base64_Encode(block, size_t(length), text);
  RValue_Destruct(result);
  RValue_CreateString(result, text);
  MEM_FREE(text);
  MEM_FREE(block);
}

bool IBuffer::Base64Decode(const char* text, int32_t offset, int32_t size) {
  if (!text) return false;
  const size_t textLength = strlen(text);
  // Every four characters give at most three bytes; the block is
  // three-quarters of the text length rounded down, plus four, so an unpadded
  // final group of two or three characters counts too.
  const size_t capacity = textLength * 3 / 4 + 4;
  if (capacity > size_t(BUFFER_MAX_SIZE)) return false;
  auto* scratch = static_cast<uint8_t*>(MEM_ALLOC_CLEAR(capacity));
  Base64_Decode(text, capacity, scratch, false);
  CopyMemoryIn(scratch, int32_t(capacity), 0, size, offset);
  MEM_FREE(scratch);
  return true;
}

// ===========================================================================
// Compression

uint8_t* IBuffer::Compress(int32_t offset, int32_t size, int32_t* outLength) {
  *outLength = 0;
  uint8_t* range = nullptr;
  int32_t length = 0;
  CopyRange(&range, &length, offset, size);
  if (!range || length <= 0) {
    MEM_FREE(range);
    return nullptr;
  }
  // zlib's own bound: the traditional length / 100 + 12 is too small for a
  // few bytes of input.
  uLongf capacity = std::max<uLong>(compressBound(uLong(length)), uLong(length) / 100 + uLong(length) + 12);
  auto* out = static_cast<uint8_t*>(MEM_ALLOC(capacity));
  const int rc = compress2(out, &capacity, range, uLong(length), Z_DEFAULT_COMPRESSION);
  MEM_FREE(range);
  if (rc != Z_OK) {
    MEM_FREE(out);
    return nullptr;
  }
  *outLength = int32_t(capacity);
  return out;
}

uint8_t* IBuffer::Decompress(int32_t* outLength) {
  *outLength = 0;
  if (!m_Data || m_UsedSize <= 0) return nullptr;
  z_stream z{};
  int rc = inflateInit(&z);
  if (rc != Z_OK) {
    DebugConsole()->Output("inflateInit failed with error:{0}\n");
    return nullptr;
  }
  const int64_t step = std::max<int64_t>(int64_t(m_UsedSize) * 2, 8192);
  int64_t capacity = std::min<int64_t>(step, BUFFER_DECOMPRESS_LIMIT);
  auto* out = static_cast<uint8_t*>(MEM_ALLOC(size_t(capacity)));
  z.next_in = m_Data;
  z.avail_in = uInt(m_UsedSize);
  z.next_out = out;
  z.avail_out = uInt(capacity);
  for (;;) {
    rc = inflate(&z, Z_NO_FLUSH);
    if (rc == Z_STREAM_END) break;
    if (rc != Z_OK) {
      DebugConsole()->Output("inflate failed with error:{0}\n");
      break;
    }
    if (z.avail_out == 0) {
      if (capacity >= BUFFER_DECOMPRESS_LIMIT) {
        DebugConsole()->Output("inflate failed: output exceeds %d bytes\n", BUFFER_DECOMPRESS_LIMIT);
        rc = Z_MEM_ERROR;
        break;
      }
      // Doubling, not fixed steps: large outputs would otherwise cost quadratic copying.
      const int64_t grown = std::min<int64_t>(std::max(capacity * 2, capacity + step), BUFFER_DECOMPRESS_LIMIT);
      out = static_cast<uint8_t*>(MEM_REALLOC(out, size_t(grown)));
      z.next_out = out + capacity;
      z.avail_out = uInt(grown - capacity);
      capacity = grown;
    }
  }
  const int64_t total = int64_t(z.total_out);
  inflateEnd(&z);
  if (rc != Z_STREAM_END) {
    MEM_FREE(out);
    return nullptr;
  }
  *outLength = int32_t(total);
  return out;
}

// ===========================================================================
// Files and surfaces

bool IBuffer::Save(const char* name, int32_t offset, int32_t size) {
  uint8_t* block = nullptr;
  int32_t length = 0;
  CopyRange(&block, &length, offset, size);
  const bool ok = LoadSave_WriteSaveFile(name, block, size_t(length));
  MEM_FREE(block);
  return ok;
}

bool IBuffer::Load(const char* name, int32_t srcOffset, int32_t count, int32_t dstOffset) {
  if (!name || strncmp(name, "http://", 7) == 0 || strncmp(name, "https://", 8) == 0) return false;
  size_t length = 0;
  uint8_t* bytes = LoadSave_ReadSaveOrBundleFile(name, &length);
  if (!bytes) return false;
  if (length > size_t(BUFFER_MAX_SIZE)) {
    MEM_FREE(bytes);
    return false;
  }
  // An empty file leaves an empty buffer empty: there is nothing to copy.
  if (length > 0) CopyMemoryIn(bytes, int32_t(length), srcOffset, count, dstOffset);
  MEM_FREE(bytes);
  return true;
}

// ===========================================================================
// Fast buffers

int Buffer_Fast::Write(int32_t type, RValue* value) {
  if (type != buffer_u8) return -4;
  if (m_Position >= m_Size) return -2;
  OwnStorage();
  m_Data[m_Position++] = uint8_t(Arg_Int32(value, 0));
  return 0;
}

int Buffer_Fast::Read(int32_t type, RValue* result) {
  ResultReal(*result, 0.0);
  if (type != buffer_u8) return -4;
  if (m_Position >= m_Size) return -2;
  result->real = m_Data[m_Position++];
  return 0;
}

void Buffer_Fast::Peek(int32_t offset, int32_t type, RValue* result) {
  ResultReal(*result, 0.0);
  if (type == buffer_u8 && offset >= 0 && offset < m_Size) result->real = m_Data[offset];
}

void Buffer_Fast::Poke(int32_t offset, int32_t type, RValue* value) {
  if (type != buffer_u8 || offset < 0 || offset >= m_Size) return;
  OwnStorage();
  m_Data[offset] = uint8_t(Arg_Int32(value, 0));
}
