// The registrars that InitMathFunctions calls in order.
#pragma once

#include <cstdint>

#include "core/builtins.h"

namespace stdlib_detail {

// Each family registers its builtins in the order given by its own table.
void RegisterTypeFunctions();
void RegisterArrayFunctions();
void RegisterRandomFunctions();
void RegisterNumericFunctions();
void RegisterStatisticsFunctions();
void RegisterConversionFunctions();
void RegisterStringFunctions();
void RegisterGeometryFunctions();
void RegisterEpsilonFunctions();

}  // namespace stdlib_detail
