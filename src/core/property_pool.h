// The pool of 16-byte property values that hashed objects (every instance)
// keep their properties in, so that variable writes never reach the general
// allocator. Main thread only: the pool takes no lock.
#pragma once

#include <cstdint>

#include "core/value.h"

// A cell whose kind is `kind` and payload 0, flags 0.
RValue* PropertyPool_Take(uint32_t kind);
// Takes a cell back; false (and nothing done) when it is not one of the pool's.
bool PropertyPool_Give(RValue* cell);
// Walks the free list; a cell outside the pool ends the program.
bool PropertyPool_Validate();
int32_t PropertyPool_UsedCount();
int32_t PropertyPool_FreeCount();
inline constexpr int32_t PROPERTY_POOL_ELEMENT_SIZE = 16;
