#include "graphics/draw/shared.h"

#include "core/builtins.h"
#include "core/value.h"

void Graphics_ReturnRealArray(RValue& result, int n, const double* values) {
  ResultClear(result);
  result.kind = VALUE_ARRAY;
  result.arr = ArrayRef_Create(&result);
  // Filling from the top sizes the row once.
  for (int i = n - 1; i >= 0; --i) {
    const RValue v = RValue_MakeReal(values[i]);
    ArrayRef_SetValue(&result, &v, i);
  }
}
