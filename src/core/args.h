// Builtin argument getters: every builtin reads its arguments through these,
// which convert by the runtime's rules and report misuse naming the builtin.
// `index` is 0-based; messages print it 1-based.
#pragma once

#include <cstdint>

#include "core/value.h"

int32_t ZRGPtrOrInt(RValue* args, int index);
bool ZRGB(RValue* args, int index);
int32_t ZRGI32(RValue* args, int index);
uint32_t ZRGU32(RValue* args, int index);
int64_t ZRGI64(RValue* args, int index);
double ZRGR(RValue* args, int index);
float ZRGF(RValue* args, int index);
// The string's own text for strings; for numbers a new managed-heap text of
// their text form that the argument keeps alive until the builtin returns.
const char* ZRGS(RValue* args, int index);
