// Array results of the graphics builtins.
#pragma once

#include "core/value.h"

// The result becomes a new one-row array of n reals.
void Graphics_ReturnRealArray(RValue& result, int n, const double* values);
