// Reading the objects chunk ("OBJT") of the game file.
#pragma once

#include <cstdint>

#include "core/container.h"

// Replaces the object table with the file's objects (events bound to their
// code entries) and resolves their parents. Throws ContainerError on data that
// does not fit the file.
void Object_LoadChunk(const ChunkView& body, int32_t version);
