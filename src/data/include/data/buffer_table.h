// The buffer id table and the buffer builtins. Script code and the
// networking layer hold buffer ids; every id is resolved here, by
// Buffer_GetFromIndex, and nowhere else.
#pragma once

#include <cstdint>

#include "core/value.h"
#include "data/buffer.h"

struct CInstance;

// Creates the table's lock and registers the buffer builtins.
void InitBufferFunctions();

// Reserves the lowest empty slot (growing the table: 32, then doubling).
int32_t Buffer_AllocSlot();
// A new buffer in a new slot, or -1 (with a runtime error) for an unknown kind.
// The caller checks size and alignment.
int32_t Buffer_Create(int32_t size, int32_t kind, int32_t alignment);
// A fixed buffer over `data` (alignment 1), owning it when `owns` is set.
int32_t Buffer_CreateFromMemory(void* data, int32_t size, bool owns);
// A fixed buffer (alignment 1) of the `size` bytes at `block` + `offset`,
// owning the managed-heap `block`: bytes already in memory become a buffer
// without being copied.
int32_t Buffer_AdoptBlock(uint8_t* block, int32_t offset, int32_t size);
// A fixed buffer (alignment 1) holding a copy of the `size` bytes at `bytes`:
// its storage is written once, by the copy, and never cleared first (a
// received message becomes a buffer at the cost of one copy).
int32_t Buffer_CreateCopy(const uint8_t* bytes, int32_t size);
// The buffer of an id, or null for a negative, too large, empty or reserved id.
IBuffer* Buffer_GetFromIndex(int32_t id);
// Frees the buffer of an id, unless a sound still plays its memory.
void Buffer_Free(int32_t id);
void Buffer_FreeAll();
// The write entry of compiled game code: -1 with a runtime error for a bad id.
int Buffer_Write(int32_t id, int32_t type, RValue* value);
// Slots in the table (tests).
int32_t Buffer_TableCount();

// The builtins, callable directly (the registry calls them by index).
#define BUFFER_BUILTINS(X)       \
  X(buffer_create, 3)            \
  X(buffer_delete, 1)            \
  X(buffer_write, 3)             \
  X(buffer_read, 2)              \
  X(buffer_poke, 4)              \
  X(buffer_peek, 3)              \
  X(buffer_seek, 3)              \
  X(buffer_save, 2)              \
  X(buffer_save_ext, 4)          \
  X(buffer_load, 1)              \
  X(buffer_load_ext, 3)          \
  X(buffer_load_partial, 5)      \
  X(buffer_copy, 5)              \
  X(buffer_exists, 1)            \
  X(buffer_get_type, 1)          \
  X(buffer_get_alignment, 1)     \
  X(buffer_fill, 5)              \
  X(buffer_get_size, 1)          \
  X(buffer_tell, 1)              \
  X(buffer_resize, 2)            \
  X(buffer_md5, 3)               \
  X(buffer_sha1, 3)              \
  X(buffer_base64_encode, 3)     \
  X(buffer_base64_decode, 1)     \
  X(buffer_base64_decode_ext, 3) \
  X(buffer_sizeof, 1)            \
  X(buffer_get_address, 1)       \
  X(buffer_compress, 3)          \
  X(buffer_decompress, 1)

#define BUFFER_DECLARE_BUILTIN(name, argc) \
  void F_##name(RValue& result, CInstance* self, CInstance* other, int argc_, RValue* args);
BUFFER_BUILTINS(BUFFER_DECLARE_BUILTIN)
#undef BUFFER_DECLARE_BUILTIN
