// The managed heap: one locked front end that serves the common small sizes
// from fixed-size pools and everything else from the C heap behind a guarded
// header. Every call names its source file and line; exhaustion ends the
// process with a message instead of handing out null.
#pragma once

#include <cstddef>
#include <cstdint>

void* MemoryManager_Alloc(size_t size, const char* file, int line, bool clear);
void* MemoryManager_AllocBlock(size_t size, const char* file, int line, bool clear);
void MemoryManager_Free(void* p);
// Blocks never shrink; the grown part reads as zero.
void* MemoryManager_Realloc(void* p, size_t size, const char* file, int line);
void MemoryManager_ReallocPtr(void** variable, size_t size, const char* file, int line);
bool MemoryManager_IsManaged(const void* p);
void MemoryManager_PrintTotal();
[[noreturn]] void MemoryManager_OutOfMemory(size_t size);
// Bytes currently held in large (C-heap) blocks.
uint64_t MemoryManager_BytesInUse();
// Enables or disables pooling (tests run both paths).
void MemoryManager_SetPooling(bool enabled);

#define MEM_ALLOC(size) MemoryManager_Alloc((size), __FILE__, __LINE__, false)
#define MEM_ALLOC_CLEAR(size) MemoryManager_Alloc((size), __FILE__, __LINE__, true)
#define MEM_REALLOC(p, size) MemoryManager_Realloc((p), (size), __FILE__, __LINE__)
#define MEM_FREE(p) MemoryManager_Free(p)

inline void MemoryTag_Push(const char*) {}
inline void MemoryTag_Pop() {}
