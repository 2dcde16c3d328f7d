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
// Number of large (C-heap) blocks currently held.
uint64_t MemoryManager_BlockCount();
// The frame loop advances this once per frame.
void MemoryManager_AdvanceFrame();
uint64_t MemoryManager_Frame();

// Page registry of the memory manager's own pools (CBucket with its third
// argument 1): a page of `bytes` bytes starting at `page`.
void MemoryManager_RegisterPage(void* page, size_t bytes);
void MemoryManager_UnregisterPage(void* page);
// Set by every pool's consistency walk and by owners that find a damaged pool
// on their own: once set, the heap is known to be corrupt.
void MemoryManager_MarkCorrupt();
bool MemoryManager_IsCorrupt();
// Free blocks visited by consistency walks, over the life of the process.
void MemoryManager_CountValidatedBlocks(uint64_t count);
uint64_t MemoryManager_ValidatedBlocks();

#define MEM_ALLOC(size) MemoryManager_Alloc((size), __FILE__, __LINE__, false)
#define MEM_ALLOC_CLEAR(size) MemoryManager_Alloc((size), __FILE__, __LINE__, true)
#define MEM_REALLOC(p, size) MemoryManager_Realloc((p), (size), __FILE__, __LINE__)
#define MEM_FREE(p) MemoryManager_Free(p)

// Text of the current native call stack, one line per frame but the innermost
// ("%i: %s - 0x%0X\r\n": number counting down to 0, symbol, symbol address).
// A C-heap copy the caller releases with free(); null when no frame was found.
char* stack_backtrace_text();

// Event log: records of "EVNT", the text length (int32, little-endian) and the
// text, appended to a file. Nothing is written until a log is opened.
// Appends are buffered and reach the file when the buffer would overflow and
// when the log is closed.
bool EventLog_Open(const char* path);
void EventLog_Close();
void EventLog_Write(const char* format, ...) __attribute__((format(printf, 1, 2)));

inline void MemoryTag_Push(const char*) {}
inline void MemoryTag_Pop() {}
