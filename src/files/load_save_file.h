// The whole-file access layer: a file that game code opens is read whole into
// a buffer, every read, write and seek works on that buffer, and closing a
// writable file writes the buffer back into the save area in one piece. No
// operating-system file stays open between calls.
//
// Names given here are mapped by the save-path rules (data/save_path.h):
// reading looks in the game's folder first, then in the save area; writing
// back always goes to the save area. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

class IBuffer;

struct LoadSaveFile {
  IBuffer* buffer = nullptr;  // grow buffer, alignment 1, holding the whole file
  bool text = false;          // the mode held "t"
  char* name = nullptr;       // managed copy of the name, writable handles only
  bool writable = false;      // written back on close
};

// Mode letters anywhere in `mode`: "t" text, "r" read, "w" writable (empty),
// "a" read + writable + append, "+" writable; others ("b") are ignored. Null
// when nothing could be read and the mode is not writable. Text mode skips a
// leading UTF-8 byte-order mark.
LoadSaveFile* LoadSave_FOpen(const char* name, const char* mode);
// A handle reading `length` bytes (a copy) that is never written back.
LoadSaveFile* LoadSave_FOpenMemory(const void* data, size_t length);
// Writes back when writable and named (failures are silent), then frees.
void LoadSave_FClose(LoadSaveFile* file);
int32_t LoadSave_FTell(LoadSaveFile* file);
// Origin 0 start, 1 relative, 2 end; other origins leave the position.
int32_t LoadSave_FSeek(LoadSaveFile* file, int32_t offset, int32_t origin);
bool LoadSave_FEof(LoadSaveFile* file);
// At or past the end, or at a CR or LF.
bool LoadSave_FAtLineEnd(LoadSaveFile* file);
// The byte at the position, advancing by one; past the end the position still
// advances and the value is the end marker 0xFF.
int32_t LoadSave_FGetC(LoadSaveFile* file);
// Skips C white space, then reads the longest decimal number there (bounded by
// the data, never past it). Returns the characters of the number (0 and *out 0
// when none: only the white space is consumed).
int32_t LoadSave_FReadReal(LoadSaveFile* file, double* out);
// Raw bytes at the position; return the bytes moved.
int32_t LoadSave_FRead(void* destination, int32_t elementSize, int32_t count, LoadSaveFile* file);
int32_t LoadSave_FWrite(const void* data, int32_t elementSize, int32_t count, LoadSaveFile* file);
// Writes `text` with every LF not preceded by CR written as CR LF.
int32_t LoadSave_FPutS(LoadSaveFile* file, const char* text);
// Bytes of the file (the buffer's used size).
int32_t LoadSave_FSize(LoadSaveFile* file);
