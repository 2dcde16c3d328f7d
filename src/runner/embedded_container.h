// A game carried inside the executable. On this platform the container's
// bytes are appended to the executable file, followed by a 16-byte trailer:
// the container's size (u64, little-endian) and the eight bytes "VESKGAME".
// tools/embedgame writes such an executable.
#pragma once

#include <string>

struct CompiledGameInfo;

// Reads the container that the executable at `path` carries, if any, into
// memory that lives as long as the process, and records it in `info`.
// False (and `info` untouched) when the file carries none or its trailer
// does not fit the file.
bool EmbeddedContainer_Attach(CompiledGameInfo* info, const std::string& path);
