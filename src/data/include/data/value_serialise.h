// The binary form of a script value in a buffer (global-variable save and
// load): the kind word as s32, then by kind an f64 (real, bool), a buffer
// string (string), s32 row count and per row an s32 length and the elements
// (array), a u64 (pointer, int64) or an s32 (int32). Other kinds carry the
// kind word only. The buffer's own alignment applies to every field.
#pragma once

#include "core/value.h"

class IBuffer;

// False when a field did not fit the buffer.
bool RValue_Serialise(const RValue* v, IBuffer* buffer);
// `v` is raw storage (nothing is released). Reads the value written by
// RValue_Serialise; malformed or truncated input gives undefined parts, never
// a value that points at memory it does not own, and the answer false.
bool RValue_Deserialise(RValue* v, IBuffer* buffer);
