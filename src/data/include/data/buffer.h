// Binary buffers: a block of bytes with a read/write position into which
// script values are written as typed little-endian fields and read back.
// Every game message is built and parsed in one.
//
// Buffers report by return codes and result values, never by runtime errors:
// reporting is the builtins' job (buffer_builtins.cpp).
#pragma once

#include <cstdint>

#include "core/value.h"

// Field types; the numbers are those of the script constants.
enum BufferDataType : int32_t {
  buffer_u8 = 1,
  buffer_s8 = 2,
  buffer_u16 = 3,
  buffer_s16 = 4,
  buffer_u32 = 5,
  buffer_s32 = 6,
  buffer_f16 = 7,  // not supported: nothing is written, reads give 0
  buffer_f32 = 8,
  buffer_f64 = 9,
  buffer_bool = 10,
  buffer_string = 11,  // UTF-8 text and a NUL
  buffer_u64 = 12,
  buffer_text = 13,  // UTF-8 text, no terminator
};

enum BufferType : int32_t {
  buffer_fixed = 0,
  buffer_grow = 1,
  buffer_wrap = 2,
  buffer_fast = 3,
  buffer_vbuffer = 4,  // behaves as fixed
  buffer_network = 5,  // a script constant only, not a creatable kind
};

enum BufferSeekMode : int32_t {
  buffer_seek_start = 0,
  buffer_seek_relative = 1,
  buffer_seek_end = 2,
};

// Largest buffer size accepted by creation, growth and resizing. Sizes are
// int32 on the wire and in scripts; refusing beyond 1 GiB keeps a script or a
// peer from making the managed heap give up (which ends the process).
inline constexpr int32_t BUFFER_MAX_SIZE = 1 << 30;
// Largest output of one decompression; a stream that inflates beyond it is
// refused whole (no partial result), so a small "zlib bomb" cannot exhaust memory.
inline constexpr int32_t BUFFER_DECOMPRESS_LIMIT = 256 << 20;

// Byte count of a type: 1 to 8 for the fixed-size types (2 for buffer_f16),
// 0 for the text types and unknown codes.
int32_t Buffer_SizeOfType(int32_t type);

// ===========================================================================
// Buffer object

class IBuffer {
 public:
  // An empty grow buffer (size 0, alignment 1, no storage).
  IBuffer();
  // A zero-filled buffer of `size` bytes; the alignment is rounded up to a
  // power of two in 1..1024. The caller checks 0 <= size <= BUFFER_MAX_SIZE.
  IBuffer(int32_t size, int32_t kind, int32_t alignment);
  // Over existing memory; released at destruction only when `owns` is set
  // (then it must be a managed-heap block).
  IBuffer(void* data, int32_t size, int32_t kind, int32_t alignment, bool owns);
  virtual ~IBuffer();
  // The buffer made again as a fixed buffer of `size` bytes, alignment 1,
  // over `block`, a managed-heap block of `blockSize` >= `size` bytes it owns
  // from now on: a new serial, nothing of its earlier life kept but the
  // object. Its old storage must be freed or taken over beforehand.
  void Reopen(uint8_t* block, int32_t blockSize, int32_t size);
  IBuffer(const IBuffer&) = delete;
  IBuffer& operator=(const IBuffer&) = delete;

  // One value at the (aligned) position, which then advances. 0 on success,
  // -1 for an unsupported type or a value without text, -2 when it does not
  // fit a non-growing buffer (nothing is written), -4 (fast buffers) for any
  // type but buffer_u8.
  virtual int Write(int32_t type, RValue* value);
  // One value into `result` (released first). 0 on success, -1 on failure
  // with result real -3 when the read lies outside the buffer, else real 0.
  virtual int Read(int32_t type, RValue* result);
  // Returns the new position.
  virtual int32_t Seek(int32_t mode, int32_t offset);
  // Without alignment or moving the position. Peek leaves `result` untouched
  // for offsets it refuses; Poke never grows the buffer.
  virtual void Peek(int32_t offset, int32_t type, RValue* result);
  virtual void Poke(int32_t offset, int32_t type, RValue* value);
  // Whole-file save to / load from the save area (load: then the program folder).
  virtual bool Save(const char* name, int32_t offset, int32_t size);
  virtual bool Load(const char* name, int32_t srcOffset, int32_t count, int32_t dstOffset);
  virtual void Base64Encode(RValue* result, int32_t offset, int32_t size);
  virtual bool Base64Decode(const char* text, int32_t offset, int32_t size);
  // Lowercase hexadecimal digests as string results.
  virtual void MD5(RValue* result, int32_t offset, int32_t size);
  virtual void SHA1(RValue* result, int32_t offset, int32_t size);
  // False (and nothing changes) for a negative size or one above BUFFER_MAX_SIZE.
  virtual bool Resize(int32_t newSize);
  virtual void Copy(int32_t srcOffset, int32_t size, IBuffer* dst, int32_t dstOffset);
  virtual void Fill(int32_t offset, int32_t size, int32_t type, RValue* value);
  // New managed-heap blocks the caller frees, or null.
  virtual uint8_t* Compress(int32_t offset, int32_t size, int32_t* outLength);
  virtual uint8_t* Decompress(int32_t* outLength);

  uint8_t* GetData() const { return m_Data; }
  // Raw bytes at the position, ignoring alignment; return the bytes moved.
  int32_t WriteRaw(const void* data, int32_t elementSize, int32_t count);
  int32_t ReadRaw(void* destination, int32_t elementSize, int32_t count);
  // A new managed-heap copy of a range (offset clamped into the buffer, a
  // negative size meaning all). *outBlock is null for an empty range.
  void CopyRange(uint8_t** outBlock, int32_t* outLength, int32_t offset, int32_t size) const;
  int CopyMemoryIn(const void* data, int32_t length, int32_t srcOffset, int32_t count, int32_t dstOffset);
  int WriteString(const char* text);
  // A managed-heap copy of the next buffer_string, or null.
  char* ReadString();

  // The buffer's block, held from now on by the buffer and by the records
  // of texts made over its bytes; null (nothing shared) when the buffer
  // does not own its memory or a sound plays it in place.
  SharedBytes* ShareStorage();
  // Called before the bytes are written, by the buffer's own writes and by
  // whoever writes through GetData(): a block still held by others is left
  // to them, and the buffer goes on in a copy of its own.
  void OwnStorage() {
    if (m_Shared != nullptr) [[unlikely]]
      TakeStorageBack();
  }

  // Marks the used size as covering up to `end` (never beyond the size).
  void UpdateUsed(int64_t end) {
    if (end > m_UsedSize) m_UsedSize = int32_t(end < m_Size ? end : m_Size);
  }
  // Moves the position to the next aligned logical offset (and wraps it).
  void AlignPosition();

  uint8_t* m_RawStorage = nullptr;
  int32_t m_AllocatedSize = 0;
  uint8_t* m_Data = nullptr;
  int32_t m_Size = 0;
  int32_t m_Alignment = 1;
  int32_t m_Type = buffer_grow;
  int32_t m_Position = 0;
  int32_t m_UsedSize = 0;
  int32_t m_AlignmentPhase = 0;
  int32_t m_RefCount = 0;
  RValue m_Scratch = RValue_MakeReal(0.0);
  bool m_OwnsStorage = true;
  // The holder of m_RawStorage while the block is shared (ShareStorage).
  SharedBytes* m_Shared = nullptr;
  // Unique for the process's life: a buffer freed and another made at the
  // same address and id is still told apart from the first.
  uint64_t m_Serial = NextSerial();

 private:
  static uint64_t NextSerial();
  void TakeStorageBack();
  // Frees the block, or lets go of it while it is shared.
  void ReleaseStorage();

 protected:
  bool Wraps() const { return m_Type == buffer_wrap && m_Size > 0; }
  // Stores `n` encoded bytes at the aligned position (steps 4-6 of a write).
  int PutBytes(const uint8_t* bytes, int32_t n);
};

class Buffer_Standard final : public IBuffer {
 public:
  using IBuffer::IBuffer;
  ~Buffer_Standard() override = default;
};

// Byte-at-a-time traffic: buffer_u8 only, no alignment, used size, wrapping
// or growth.
class Buffer_Fast final : public IBuffer {
 public:
  using IBuffer::IBuffer;
  ~Buffer_Fast() override = default;
  int Write(int32_t type, RValue* value) override;
  int Read(int32_t type, RValue* result) override;
  void Peek(int32_t offset, int32_t type, RValue* result) override;
  void Poke(int32_t offset, int32_t type, RValue* value) override;
};

// Copies `count` bytes (negative: `sourceLength`) from `source` + `sourceOffset`
// into `destination` at `destinationOffset`, growing or wrapping as flagged.
// Returns the destination offset after the copy, or -1 (nothing copied).
int32_t Buffer_CopyMemoryToBuffer(IBuffer* destination, const uint8_t* source, int32_t sourceLength,
                                  int32_t sourceOffset, int32_t count, int32_t destinationOffset, bool grow,
                                  bool destinationWraps, bool sourceWraps);
// The mirror image, out of a buffer's bytes into plain memory. Returns the
// source offset after the copy, or -1.
int32_t Buffer_CopyBufferToMemory(const uint8_t* source, int32_t sourceLength, uint8_t* destination,
                                  int32_t destinationLength, int32_t destinationOffset, int32_t count,
                                  int32_t sourceOffset, bool sourceWraps, bool destinationWraps);
