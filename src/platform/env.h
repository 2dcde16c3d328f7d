// Environment and small text services of the operating system.
#pragma once

#include <cstdint>

// A managed-heap UTF-8 copy of the variable's value (the caller frees it with
// MemoryManager_Free), or null when the variable does not exist.
char* Platform_GetEnv(const char* name);
// Rewrites "#" as a carriage return ("\#" gives "#") in first-generation
// projects; returns the character count.
int32_t Text_ConvertHashNewlines(char* text, bool secondGeneration);
inline bool Platform_VertexDataNeedsConversion() { return false; }
