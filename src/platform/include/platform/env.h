// Environment and small text services of the operating system.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The variable's value (UTF-8), or nothing when it does not exist.
std::optional<std::string> Platform_GetEnv(const char* name);
// Rewrites "#" as a carriage return ("\#" gives "#") in first-generation
// projects; returns the character count.
int32_t Text_ConvertHashNewlines(char* text, bool secondGeneration);
inline bool Platform_VertexDataNeedsConversion() { return false; }
